// Whole colour sets and single colours derived in OKLCH from very few stored colours.
import { lchHex, toLch, type Lch, type ThemeMode } from './colour';

export interface ThemeColours {
  boardBg: string;
  cardBg: string;
  previewBg: string;
  editBg: string;
  columnBg: string;
  border: string;
  tagBg: string;
  important1Bg: string;
  important2Bg: string;
  important3Bg: string;
  textMuted: string;
  accent: string;
  iconColor: string | null;
}

export const IMPORTANCE_COLOURS = Object.freeze({ important1Bg: '#f6d96b', important2Bg: '#f1a43c', important3Bg: '#e25b52' });
export const DARK_TEXT = '#212529';
export const LIGHT_TEXT = '#f1f5f9';

/** The base set of each mode before its single colours are filled in. */
export const DEFAULT_BASE_SETS = Object.freeze({
  light: { boardBg: '#f8f9fa', cardBg: '#ffffff', columnBg: '#f1f3f5', border: '#dee2e6', textMuted: '#868e96', accent: '#239a2b' },
  dark: { boardBg: '#0f172a', cardBg: '#1e293b', columnBg: '#334155', border: '#334155', textMuted: '#64748b', accent: '#4ade80' },
});

export type Result<T> = { ok: true; value: T } | { ok: false; error: string };

export function invalidColour(value: unknown): string {
  return `Invalid color: ${String(value)}`;
}

type SingleRule = { light: (x: Lch) => [number, number, number | undefined]; dark: (x: Lch) => [number, number, number | undefined]; fallback: Record<ThemeMode, string> };

function single(rule: SingleRule): (value: string | null | undefined, mode: ThemeMode) => string {
  return (value, mode) => {
    const x = value ? toLch(value) : null;
    if (!x) return rule.fallback[mode];
    const [l, c, h] = rule[mode](x);
    return lchHex(l, c, h);
  };
}

export const previewBackground = single({
  light: ({ l, c, h }) => [Math.min(1, l + 0.03), Math.max(c * 0.85, 0.006), h],
  dark: ({ l, c, h }) => [Math.min(0.42, l + 0.05), Math.max(c * 0.9, 0.01), h],
  fallback: { light: '#ffffff', dark: '#263244' },
});

export const editBackground = single({
  light: ({ l, c, h }) => [Math.min(1, l + 0.045), c * 0.55, h],
  dark: ({ l, c, h }) => [Math.min(0.48, l + 0.09), c * 0.75, h],
  fallback: { light: '#ffffff', dark: '#2d3b4f' },
});

export const tagBackground = single({
  light: ({ c, h }) => [0.93, Math.max(c * 0.35, 0.02), h],
  dark: ({ c, h }) => [0.34, Math.max(c * 0.4, 0.03), h],
  fallback: { light: '#dbeafe', dark: '#1e3a5f' },
});

export const tagText = single({
  light: ({ c, h }) => [0.43, Math.max(c * 2.6, 0.08), h],
  dark: ({ c, h }) => [0.83, Math.max(c * 1.5, 0.07), h],
  fallback: { light: '#1e40af', dark: '#93c5fd' },
});

export const importanceBorder = single({
  light: ({ l, c, h }) => [Math.min(0.985, l + Math.max(0.06, (1 - l) * 0.5)), Math.max(c * 1.05, 0.06), h ?? 25],
  dark: ({ l, c, h }) => [Math.min(0.98, l + Math.max(0.1, (1 - l) * 0.55)), Math.max(c * 1.15, 0.08), h ?? 25],
  fallback: { light: '#fca5a5', dark: '#dc2626' },
});

export const accentLight = single({
  light: ({ h }) => [0.95, 0.01, h],
  dark: ({ h }) => [0.15, 0.01, h],
  fallback: { light: '#ede9fe', dark: '#1e1b4b' },
});

export const iconColour = single({
  light: ({ c, h }) => [0.28, Math.min(c * 0.35, 0.025), h],
  dark: ({ c, h }) => [0.94, Math.min(c * 0.35, 0.025), h],
  fallback: { light: DARK_TEXT, dark: LIGHT_TEXT },
});

/** A whole colour set of a mode from one board background. */
export function deriveThemeSet(base: string, mode: ThemeMode): Result<ThemeColours> {
  const x = toLch(base);
  if (!x) return { ok: false, error: invalidColour(base) };
  const { l, c, h } = x;
  const parts =
    mode === 'light'
      ? {
          boardBg: lchHex(l, c, h),
          cardBg: lchHex(Math.min(1, l + 0.03), c * 0.2, h),
          columnBg: lchHex(l - 0.02, c * 0.5, h),
          border: lchHex(l - 0.07, Math.max(c * 0.3, 0.005), h),
          textMuted: lchHex(l - 0.3, Math.max(c * 0.4, 0.008), h),
          accent: lchHex(0.55, Math.max(c * 3, 0.08), h),
        }
      : {
          boardBg: lchHex(l, c, h),
          cardBg: lchHex(l + 0.07, c * 0.35, h),
          columnBg: lchHex(l + 0.14, c * 0.2, h),
          border: lchHex(l + 0.12, c * 0.25, h),
          textMuted: lchHex(l + 0.35, Math.max(c * 0.3, 0.006), h),
          accent: lchHex(0.75, Math.max(c * 2.5, 0.08), h),
        };
  return { ok: true, value: fillSingles(parts, mode) };
}

/** The single colours that follow from a base set. */
export function fillSingles(parts: Pick<ThemeColours, 'boardBg' | 'cardBg' | 'columnBg' | 'border' | 'textMuted' | 'accent'>, mode: ThemeMode): ThemeColours {
  return {
    ...parts,
    previewBg: previewBackground(parts.cardBg, mode),
    editBg: editBackground(parts.cardBg, mode),
    tagBg: tagBackground(parts.accent, mode),
    ...IMPORTANCE_COLOURS,
    iconColor: null,
  };
}

export function defaultThemeSet(mode: ThemeMode): ThemeColours {
  return fillSingles(DEFAULT_BASE_SETS[mode], mode);
}

/** The dark base an older theme with only a light base implies. */
export function darkBaseFromLight(light: string): Result<string> {
  const x = toLch(light);
  if (!x) return { ok: false, error: invalidColour(light) };
  return { ok: true, value: lchHex(Math.max(0.12, Math.min(0.3, 1 - x.l)), Math.min(x.c * 1.2, 0.06), x.h) };
}

/** The light base an older theme with only a dark base implies. */
export function lightBaseFromDark(dark: string): Result<string> {
  const x = toLch(dark);
  if (!x) return { ok: false, error: invalidColour(dark) };
  return { ok: true, value: lchHex(Math.max(0.88, Math.min(0.97, 1 - x.l)), Math.min(x.c * 0.8, 0.05), x.h) };
}
