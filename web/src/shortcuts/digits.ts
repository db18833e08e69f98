// Digit keys: switching boards with the primary modifier, jumping to columns without one, and the
// glyphs that show those numbers on boards and columns.
import { isApplePlatform, isPrimaryModifier } from './modifiers';
import type { ShortcutKeyEvent } from './matchesShortcut';

function digitOf(event: ShortcutKeyEvent): number | undefined {
  const fromCode = /^(?:Digit|Numpad)([0-9])$/.exec(event.code ?? '');
  if (fromCode) return Number(fromCode[1]);
  return /^[0-9]$/.test(event.key) ? Number(event.key) : undefined;
}

/** Primary with "1" … "9" gives board index 0 … 8 and "0" gives 9; Shift or Alt give nothing. */
export function boardIndexFromDigit(event: ShortcutKeyEvent, apple: boolean = isApplePlatform()): number | undefined {
  if (!isPrimaryModifier(event, apple) || event.shiftKey || event.altKey) return undefined;
  const digit = digitOf(event);
  if (digit === undefined) return undefined;
  return digit === 0 ? 9 : digit - 1;
}

/** The digit of a digit key pressed with no modifier at all. */
export function plainDigit(event: ShortcutKeyEvent): number | undefined {
  if (event.ctrlKey || event.metaKey || event.altKey || event.shiftKey) return undefined;
  return /^[0-9]$/.test(event.key) ? Number(event.key) : undefined;
}

const GLYPHS = ['❶', '❷', '❸', '❹', '❺', '❻', '❼', '❽', '❾', '⓿'] as const;

export function shortcutGlyph(index: number): string | undefined {
  return Number.isInteger(index) ? GLYPHS[index] : undefined;
}

/** 9 for the archive column, the position for positions 0 … 8, nothing beyond. */
export function columnGlyphIndex(position: number, isArchive: boolean): number | undefined {
  if (isArchive) return 9;
  return Number.isInteger(position) && position >= 0 && position <= 8 ? position : undefined;
}
