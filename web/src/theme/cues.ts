// The colours a story cue is drawn with, all taken from its one colour's hue.
import { lchHex, toLch } from './colour';

const FALLBACK = '#159a9c';
const STEPS = [
  ['--cue-bg', 0.96, 0.025],
  ['--cue-border', 0.55, 0.12],
  ['--cue-label', 0.36, 0.085],
  ['--cue-dark-bg', 0.25, 0.035],
  ['--cue-dark-border', 0.7, 0.1],
  ['--cue-dark-label', 0.86, 0.07],
] as const;

const cache = new Map<string, Record<string, string>>();

export function cuePalette(colour: string | null | undefined): Record<string, string> {
  const key = colour ?? '';
  const known = cache.get(key);
  if (known) return known;
  const x = toLch(colour) ?? toLch(FALLBACK)!;
  // A grey cue stays grey: a hue read from noise would tint it.
  const grey = x.c < 0.005;
  const palette: Record<string, string> = {};
  for (const [name, l, c] of STEPS) palette[name] = lchHex(l, grey ? 0 : c, grey ? 0 : x.h);
  if (cache.size > 256) cache.clear();
  cache.set(key, palette);
  return palette;
}

/** The palette as an inline style text. */
export function cuePaletteStyle(colour: string | null | undefined): string {
  return Object.entries(cuePalette(colour))
    .map(([name, value]) => `${name}: ${value}`)
    .join('; ');
}
