// OKLCH through culori: just enough to derive the missing base colour of an older
// single-colour board theme.
import { clampChroma, converter, formatHex, modeOklab, modeOklch, modeRgb, parseHex, useMode, type Oklch as CuloriOklch } from 'culori/fn';

useMode(modeRgb);
useMode(modeOklab);
useMode(modeOklch);

const toOklch = converter('oklch');

export interface Oklch {
  l: number;
  c: number;
  h: number;
}

const hexColour = /^#(?:[0-9a-f]{3,4}|[0-9a-f]{6}|[0-9a-f]{8})$/;

/** A `#rgb`, `#rgba`, `#rrggbb` or `#rrggbbaa` colour in OKLCH (alpha ignored); null for anything else. */
export function hexToOklch(value: string): Oklch | null {
  const text = value.trim().toLowerCase();
  // culori also reads names and other CSS forms; settings colours are hex only.
  if (!hexColour.test(text)) return null;
  const rgb = parseHex(text);
  if (rgb === undefined) return null;
  const colour = toOklch({ mode: 'rgb', r: rgb.r, g: rgb.g, b: rgb.b });
  // Greys have no hue; zero keeps the numbers plain for whoever derives from them.
  return { l: colour.l, c: colour.c, h: colour.h ?? 0 };
}

/** `#rrggbb` of an OKLCH colour: lightness and chroma clamped, chroma reduced into the sRGB gamut. */
export function oklchToHex(colour: Oklch): string {
  const clamped: CuloriOklch = {
    mode: 'oklch',
    l: Math.min(1, Math.max(0, colour.l)),
    c: Math.min(0.4, Math.max(0, colour.c)),
    h: colour.h,
  };
  return formatHex(clampChroma(clamped, 'oklch'));
}
