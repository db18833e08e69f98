// The option fields of the card and read view, their values in order, and the options that
// apply to one column (the board's, with the column's overrides).
import type { Board, CardSyntax, CardViewOptions, Column, DocumentSettings, EmbedDisplay, ReadViewOptions, TagVisibility } from '../document';

export const TAG_VISIBILITY_CYCLE: readonly TagVisibility[] = ['all', 'free', 'none'];
export const EMBED_DISPLAY_CYCLE: readonly EmbedDisplay[] = ['off', 'badge', 'embed'];

export type EmbedField = 'pdfDisplay' | 'mermaidDisplay' | 'plotDisplay' | 'audioDisplay';
export const EMBED_FIELDS: readonly EmbedField[] = ['pdfDisplay', 'mermaidDisplay', 'plotDisplay', 'audioDisplay'];

export type ViewScope = { kind: 'board' } | { kind: 'column'; columnId: string };

/** The next value of a cycle, wrapping around. */
export function nextInCycle<T>(cycle: readonly T[], value: T): T {
  const i = cycle.indexOf(value);
  return cycle[(i + 1) % cycle.length]!;
}

export function findColumn(boards: readonly Board[], columnId: string): { board: Board; boardIndex: number; column: Column; columnIndex: number } | null {
  for (let b = 0; b < boards.length; b++) {
    const c = boards[b]!.columns.findIndex((col) => col.id === columnId);
    if (c !== -1) return { board: boards[b]!, boardIndex: b, column: boards[b]!.columns[c]!, columnIndex: c };
  }
  return null;
}

function own<T>(map: Record<string, T>, key: string): T | undefined {
  return Object.prototype.hasOwnProperty.call(map, key) ? map[key] : undefined;
}

const NO_OVERRIDES: Readonly<Partial<CardViewOptions>> = Object.freeze({});

/** The column's own card view options; the same object as long as they are unchanged. */
export function columnCardViewOverrides(board: Pick<Board, 'settings'>, column: Pick<Column, 'name'>): Readonly<Partial<CardViewOptions>> {
  return own(board.settings.columnCardViewOptions, column.name) ?? NO_OVERRIDES;
}

export function columnReadViewOverrides(board: Board, column: Column): Partial<ReadViewOptions> {
  return own(board.settings.columnReadViewOptions, column.name) ?? {};
}

export function effectiveCardViewOptions(settings: DocumentSettings, board: Board, column: Column): CardViewOptions {
  return { ...settings.cardViewOptions, ...columnCardViewOverrides(board, column) };
}

export function effectiveReadViewOptions(settings: DocumentSettings, board: Board, column: Column): ReadViewOptions {
  return { ...settings.readViewOptions, ...columnReadViewOverrides(board, column) };
}

/** The column's own default format, or null when it follows the document. */
export function columnDefaultSyntax(board: Board, column: Column): CardSyntax | null {
  return own(board.settings.cardSyntaxColumns, column.name) ?? null;
}
