// Just enough OKLCH to derive the missing base colour of an older single-colour board theme.
export interface Oklch {
  l: number;
  c: number;
  h: number;
}

function parseHex(value: string): [number, number, number] | null {
  const text = value.trim().toLowerCase();
  let hex: string;
  if (/^#[0-9a-f]{3,4}$/.test(text)) hex = [...text.slice(1, 4)].map((ch) => ch + ch).join('');
  else if (/^#(?:[0-9a-f]{6}|[0-9a-f]{8})$/.test(text)) hex = text.slice(1, 7);
  else return null;
  return [0, 2, 4].map((i) => parseInt(hex.slice(i, i + 2), 16) / 255) as [number, number, number];
}

const toLinear = (v: number) => (v <= 0.04045 ? v / 12.92 : ((v + 0.055) / 1.055) ** 2.4);
const fromLinear = (v: number) => (v <= 0.0031308 ? 12.92 * v : 1.055 * v ** (1 / 2.4) - 0.055);

export function hexToOklch(value: string): Oklch | null {
  const rgb = parseHex(value);
  if (rgb === null) return null;
  const [r, g, b] = rgb.map(toLinear) as [number, number, number];
  const l = Math.cbrt(0.4122214708 * r + 0.5363325363 * g + 0.0514459929 * b);
  const m = Math.cbrt(0.2119034982 * r + 0.6806995451 * g + 0.1073969566 * b);
  const s = Math.cbrt(0.0883024619 * r + 0.2817188376 * g + 0.6299787005 * b);
  const L = 0.2104542553 * l + 0.793617785 * m - 0.0040720468 * s;
  const A = 1.9779984951 * l - 2.428592205 * m + 0.4505937099 * s;
  const B = 0.0259040371 * l + 0.7827717662 * m - 0.808675766 * s;
  const c = Math.hypot(A, B);
  const h = c < 1e-7 ? 0 : ((Math.atan2(B, A) * 180) / Math.PI + 360) % 360;
  return { l: L, c, h };
}

function oklchToLinearRgb({ l: L, c, h }: Oklch): [number, number, number] {
  const a = c * Math.cos((h * Math.PI) / 180);
  const b = c * Math.sin((h * Math.PI) / 180);
  const l = (L + 0.3963377774 * a + 0.2158037573 * b) ** 3;
  const m = (L - 0.1055613458 * a - 0.0638541728 * b) ** 3;
  const s = (L - 0.0894841775 * a - 1.291485548 * b) ** 3;
  return [
    4.0767416621 * l - 3.3077115913 * m + 0.2309699292 * s,
    -1.2684380046 * l + 2.6097574011 * m - 0.3413193965 * s,
    -0.0041960863 * l - 0.7034186147 * m + 1.707614701 * s,
  ];
}

const inGamut = (rgb: number[]) => rgb.every((v) => v >= -1e-6 && v <= 1 + 1e-6);

/** `#rrggbb` of an OKLCH colour: lightness and chroma clamped, chroma reduced into the sRGB gamut. */
export function oklchToHex(colour: Oklch): string {
  const l = Math.min(1, Math.max(0, colour.l));
  let c = Math.min(0.4, Math.max(0, colour.c));
  if (!inGamut(oklchToLinearRgb({ l, c, h: colour.h }))) {
    let low = 0;
    let high = c;
    for (let i = 0; i < 24; i++) {
      const mid = (low + high) / 2;
      if (inGamut(oklchToLinearRgb({ l, c: mid, h: colour.h }))) low = mid;
      else high = mid;
    }
    c = low;
  }
  return (
    '#' +
    oklchToLinearRgb({ l, c, h: colour.h })
      .map((v) => Math.round(Math.min(1, Math.max(0, fromLinear(Math.max(0, v)))) * 255))
      .map((v) => v.toString(16).padStart(2, '0'))
      .join('')
  );
}
