// Colour parsing, OKLCH construction and WCAG contrast, on culori.
import { clampChroma, converter, formatHex, modeHsl, modeOklab, modeOklch, modeRgb, parse, useMode, type Oklch as CuloriOklch } from 'culori/fn';

useMode(modeRgb);
useMode(modeOklab);
useMode(modeOklch);
useMode(modeHsl);

const toOklch = converter('oklch');
const toRgb = converter('rgb');
const toHsl = converter('hsl');

export type ThemeMode = 'light' | 'dark';

export interface Lch {
  l: number;
  c: number;
  /** Absent for greys. */
  h: number | undefined;
}

export interface Rgba {
  r: number;
  g: number;
  b: number;
  alpha: number;
}

/** Any CSS colour culori reads; null when it reads none. */
export function parseColour(value: unknown): Rgba | null {
  if (typeof value !== 'string' || value.trim() === '') return null;
  const parsed = parse(value.trim());
  if (!parsed) return null;
  const rgb = toRgb(parsed);
  if (![rgb.r, rgb.g, rgb.b].every(Number.isFinite)) return null;
  return { r: rgb.r, g: rgb.g, b: rgb.b, alpha: rgb.alpha ?? 1 };
}

export function toLch(value: unknown): Lch | null {
  const rgb = parseColour(value);
  if (!rgb) return null;
  const c = toOklch({ mode: 'rgb', r: rgb.r, g: rgb.g, b: rgb.b });
  return { l: c.l, c: c.c, h: c.c > 0 && c.h !== undefined && Number.isFinite(c.h) ? c.h : undefined };
}

/** `#rrggbb` of (l, c, h): lightness clamped to 0–1, chroma to 0–0.4, then mapped into sRGB. */
export function lchHex(l: number, c: number, h: number | undefined): string {
  const colour: CuloriOklch = { mode: 'oklch', l: Math.min(1, Math.max(0, l)), c: Math.min(0.4, Math.max(0, c)), h: h ?? 0 };
  return formatHex(clampChroma(colour, 'oklch'));
}

const channel = (v: number) => Math.round(Math.min(1, Math.max(0, v)) * 255);

/** The colour as a style value: `rgba(r, g, b, a)` when it is see-through, else as given. */
export function cssColour(value: string): string {
  const rgb = parseColour(value);
  if (!rgb || rgb.alpha >= 1) return value;
  return `rgba(${channel(rgb.r)}, ${channel(rgb.g)}, ${channel(rgb.b)}, ${rgb.alpha.toFixed(3)})`;
}

/** The colour laid over an opaque background. */
export function composite(top: Rgba, under: Rgba): Rgba {
  const a = top.alpha;
  return { r: top.r * a + under.r * (1 - a), g: top.g * a + under.g * (1 - a), b: top.b * a + under.b * (1 - a), alpha: 1 };
}

function linear(v: number): number {
  return v <= 0.04045 ? v / 12.92 : ((v + 0.055) / 1.055) ** 2.4;
}

export function relativeLuminance(c: Rgba): number {
  return 0.2126 * linear(c.r) + 0.7152 * linear(c.g) + 0.0722 * linear(c.b);
}

export function contrastRatio(a: Rgba, b: Rgba): number {
  const la = relativeLuminance(a);
  const lb = relativeLuminance(b);
  return (Math.max(la, lb) + 0.05) / (Math.min(la, lb) + 0.05);
}

export function hslOf(value: string): { h: number; s: number; l: number; alpha: number } | null {
  const rgb = parseColour(value);
  if (!rgb) return null;
  const hsl = toHsl({ mode: 'rgb', r: rgb.r, g: rgb.g, b: rgb.b });
  return { h: hsl.h ?? 0, s: hsl.s, l: hsl.l, alpha: rgb.alpha };
}
