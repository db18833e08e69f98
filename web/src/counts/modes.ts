// Which counts a board, column or card shows, and how they read.
import type { Board, Card, Column, CountMode, CountScope, CountStats } from '../document';
import type { Counts } from './countText';

export function resolveColumnCountMode(settings: CountStats, board: Pick<Board, 'settings'>, column: Pick<Column, 'name' | 'countView'>): CountMode {
  const mode = ownEntry(board.settings.columnCountModes, column.name) ?? settings.cardCountMode;
  if (column.countView === false) return 'off';
  if (column.countView === true && mode === 'off') return 'both';
  return mode;
}

export function resolveColumnCountScope(settings: CountStats, board: Pick<Board, 'settings'>, column: Pick<Column, 'name'>): CountScope {
  return ownEntry(board.settings.columnCountScopes, column.name) ?? settings.cardCountScope;
}

/** The column's mode and scope, with a view's own choice (the Zen display) in place of the board's. */
export function displayedColumnCounts(
  settings: CountStats,
  board: Pick<Board, 'settings'>,
  column: Pick<Column, 'name' | 'countView'>,
  display?: { countMode?: CountMode; countScope?: CountScope } | null,
): { mode: CountMode; scope: CountScope } {
  const chosen = display?.countMode === undefined ? board : { settings: { ...board.settings, columnCountModes: { [column.name]: display.countMode } } };
  return { mode: resolveColumnCountMode(settings, chosen, column), scope: display?.countScope ?? resolveColumnCountScope(settings, board, column) };
}

export function showsColumnTotal(scope: CountScope): boolean {
  return scope === 'column' || scope === 'both';
}

export function resolveCardCountMode(columnMode: CountMode, card: Pick<Card, 'countView'>, scope: CountScope = 'both'): CountMode {
  if (card.countView === false) return 'off';
  if (card.countView === true) return columnMode === 'off' ? 'both' : columnMode;
  return scope === 'column' ? 'off' : columnMode;
}

export function resolveBoardCountMode(settings: CountStats, board: Pick<Board, 'settings'>): CountMode {
  return board.settings.boardCountMode ?? settings.boardCountMode;
}

const MODE_ORDER: readonly CountMode[] = ['off', 'words', 'chars', 'both'];

export function cycleCountMode(mode: CountMode): CountMode {
  return MODE_ORDER[(MODE_ORDER.indexOf(mode) + 1) % MODE_ORDER.length]!;
}

export interface CountLabels {
  words: string;
  chars: string;
}

/** "120 w · 640 c"; the empty text when the mode is off. */
export function formatCounts(counts: Counts, mode: CountMode, labels: CountLabels = { words: 'w', chars: 'c' }): string {
  const parts: string[] = [];
  if (mode === 'words' || mode === 'both') parts.push(`${labels.words} ${counts.words}`);
  if (mode === 'chars' || mode === 'both') parts.push(`${labels.chars} ${counts.chars}`);
  return parts.join(' · ');
}

function ownEntry<T>(record: Readonly<Record<string, T>>, key: string): T | undefined {
  return Object.prototype.hasOwnProperty.call(record, key) ? record[key] : undefined;
}
