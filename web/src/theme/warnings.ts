// Warnings the theme editor shows next to a colour that would make text hard to read.
import { toLch, type ThemeMode } from './colour';

export type ColourWarning = 'tooDark' | 'tooBright' | 'invalid';

/** The warning for a colour in a mode, or null; its text is `theme.warnings.<warning>`. */
export function colourWarning(value: string, mode: ThemeMode): ColourWarning | null {
  const x = toLch(value);
  if (!x) return 'invalid';
  if (mode === 'light' && x.l < 0.65) return 'tooDark';
  if (mode === 'dark' && x.l > 0.45) return 'tooBright';
  return null;
}
