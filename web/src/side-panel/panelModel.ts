// The side panel's rules without the DOM: badges of collapsed entries, glyphs, the optimized
// width, where focus goes after a delete, and the counts shown beside boards and the document.
import { countBoard, formatCounts, resolveBoardCountMode, type CountOptions, type Counts } from '../counts';
import type { Board, CountMode, DocumentSettings } from '../document';
import { shortcutGlyph } from '../shortcuts';

export const PANEL_MIN_WIDTH = 168;
export const PANEL_MAX_WIDTH = 420;
export const PANEL_DEFAULT_WIDTH = 208;
export const COLLAPSED_WIDTH = 64;

/** Two characters for a collapsed entry: the first two letters or digits, else the first two characters, else "??". */
export function boardBadge(name: string): string {
  const trimmed = name.trim();
  const letters = [...trimmed].filter((ch) => /[\p{L}\p{N}]/u.test(ch)).slice(0, 2).join('');
  const badge = letters || [...trimmed].slice(0, 2).join('') || '??';
  return badge.toUpperCase();
}

export function boardGlyph(index: number): string | undefined {
  return index < 10 ? shortcutGlyph(index) : undefined;
}

/** The widest name plus room for the glyph, count and handle, within the panel's limits. */
export function optimizedPanelWidth(names: readonly string[], measure: (text: string) => number): number {
  if (names.length === 0) return PANEL_DEFAULT_WIDTH;
  const widest = Math.max(...names.map(measure));
  return Math.round(Math.min(PANEL_MAX_WIDTH, Math.max(PANEL_MIN_WIDTH, widest + 112)));
}

/** The board focused after deleting the one at `index` out of `count`; null when none is left. */
export function focusAfterDelete(index: number, count: number): number | null {
  if (count <= 1) return null;
  return Math.min(index, count - 2);
}

export type { Counts };

export function boardCounts(board: Board, options: CountOptions): Counts {
  return countBoard(board, options);
}

export function effectiveBoardCountMode(board: Board, settings: DocumentSettings): CountMode {
  return resolveBoardCountMode(settings.countStats, board);
}

/** At most one decimal: 950, 12.3K, 4M. */
export function compactNumber(n: number): string {
  if (n < 1000) return String(n);
  const [value, unit] = n < 1_000_000 ? [n / 1000, 'K'] : [n / 1_000_000, 'M'];
  return `${Math.round(value * 10) / 10}${unit}`;
}

export function countLabel(mode: CountMode, counts: Counts, labels: { words: string; chars: string }): string | null {
  return mode === 'off' ? null : formatCounts(counts, mode, labels);
}
