// Text that stays readable on a colour: dark or light text, whichever contrasts more (WCAG).
import { composite, contrastRatio, parseColour, type ThemeMode } from './colour';
import { DARK_TEXT, LIGHT_TEXT } from './derive';

const FALLBACK_BACKGROUND: Record<ThemeMode, string> = { light: '#f8f9fa', dark: '#0f172a' };
const DARK = parseColour(DARK_TEXT)!;
const LIGHT = parseColour(LIGHT_TEXT)!;

/** Dark text on a tie. An unreadable colour is treated as the background itself. */
export function readableTextColor(colour: string, options: { background?: string | null; mode?: ThemeMode } = {}): string {
  const mode = options.mode ?? 'light';
  const under = parseColour(options.background ?? '') ?? parseColour(FALLBACK_BACKGROUND[mode])!;
  const opaqueUnder = under.alpha < 1 ? composite(under, parseColour(FALLBACK_BACKGROUND[mode])!) : under;
  const top = parseColour(colour) ?? opaqueUnder;
  const shown = composite(top, opaqueUnder);
  return contrastRatio(shown, DARK) >= contrastRatio(shown, LIGHT) ? DARK_TEXT : LIGHT_TEXT;
}

/** The text of an importance badge: its colour over the column background over the board's. */
export function importanceBadgeText(importance: string, columnBg: string, boardBg: string): string {
  const board = parseColour(boardBg) ?? parseColour(FALLBACK_BACKGROUND.light)!;
  const column = parseColour(columnBg);
  const under = column ? composite(column, board) : board;
  const top = parseColour(importance) ?? under;
  const shown = composite(top, under);
  return contrastRatio(shown, DARK) >= contrastRatio(shown, LIGHT) ? DARK_TEXT : LIGHT_TEXT;
}
