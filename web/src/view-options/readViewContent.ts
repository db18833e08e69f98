// What the read view shows: the boards and columns of its scope, and of each column the cards
// that pass the read options.
import { resolveCardSyntax, type Board, type Card, type CardSyntax, type Column, type DocumentSettings, type ReadViewOptions } from '../document';
import type { DocumentWindowState } from '../document-state';

export type ReadScope =
  | { kind: 'allBoards' }
  | { kind: 'board' }
  | { kind: 'column'; columnId: string }
  | { kind: 'columns'; columnIds: string[] };

export interface ReadCard {
  card: Card;
  itemIndex: number;
  syntax: CardSyntax;
}

export interface ReadColumn {
  column: Column;
  columnIndex: number;
  cards: ReadCard[];
}

export interface ReadBoard {
  board: Board;
  boardIndex: number;
  columns: ReadColumn[];
}

function sameName(a: string, b: string | null): boolean {
  return b !== null && (a === b || a.trim().toLowerCase() === b.trim().toLowerCase());
}

export function isReferenceColumn(board: Board, column: Column): boolean {
  return !column.isArchive && sameName(column.name, board.settings.refColumnName);
}

/** A column's inclusion in the full export: its stored choice, else all but archive and reference. */
export function columnIncludedInExport(board: Board, column: Column): boolean {
  const stored = Object.prototype.hasOwnProperty.call(board.settings.exportColumns, column.name)
    ? board.settings.exportColumns[column.name]
    : undefined;
  if (typeof stored === 'boolean') return stored;
  return !column.isArchive && !isReferenceColumn(board, column);
}

/** Explicitly left out of Play Mode: the board says no, or the first of card and column that says anything says no. */
export function excludedFromPlay(board: Board, column: Column, card: Card): boolean {
  if (board.settings.playIncluded === false) return true;
  const own = card.play ?? column.play;
  return own === false;
}

function rendersIn(syntax: CardSyntax, options: ReadViewOptions): boolean {
  if (syntax === 'raw') return true;
  return syntax === 'fountain' ? options.renderFountain : options.renderMarkdown;
}

/** The read options in force: the board's, merged with the column's for a column scope. */
export function readOptionsFor(state: Pick<DocumentWindowState, 'readView'>, scope: ReadScope): ReadViewOptions {
  const base = state.readView.boardOptions;
  if (scope.kind !== 'column') return base;
  return { ...base, ...(state.readView.columnOptions[scope.columnId] ?? {}) };
}

export interface ReadContentInput {
  boards: readonly Board[];
  activeBoard: number;
  settings: DocumentSettings;
  scope: ReadScope;
  options: ReadViewOptions;
  selectedIds: ReadonlySet<string>;
}

function columnsOf(board: Board, scope: ReadScope): Array<[Column, number]> {
  const all = board.columns.map((c, i) => [c, i] as [Column, number]);
  switch (scope.kind) {
    case 'allBoards':
    case 'board':
      return all.filter(([c]) => columnIncludedInExport(board, c));
    case 'column':
      return all.filter(([c]) => c.id === scope.columnId && !isReferenceColumn(board, c));
    case 'columns':
      return all.filter(([c]) => scope.columnIds.includes(c.id) && !isReferenceColumn(board, c));
  }
}

function boardsOf(input: ReadContentInput): Array<[Board, number]> {
  const { boards, scope } = input;
  if (scope.kind === 'allBoards') return boards.map((b, i) => [b, i]);
  if (scope.kind === 'board') return boards[input.activeBoard] ? [[boards[input.activeBoard]!, input.activeBoard]] : [];
  const ids = scope.kind === 'column' ? [scope.columnId] : scope.columnIds;
  const found = boards.findIndex((b) => b.columns.some((c) => ids.includes(c.id)));
  return found === -1 ? [] : [[boards[found]!, found]];
}

export function readViewContent(input: ReadContentInput): ReadBoard[] {
  const { options, settings, selectedIds } = input;
  return boardsOf(input).map(([board, boardIndex]) => {
    const columns = columnsOf(board, input.scope)
      .map(([column, columnIndex]) => {
        const cards = column.items.flatMap((card, itemIndex) => {
          const syntax = resolveCardSyntax(card, column, board, settings);
          const shown =
            selectedIds.has(card.id) || (!excludedFromPlay(board, column, card) && (options.rawMode || rendersIn(syntax, options)));
          return shown ? [{ card, itemIndex, syntax }] : [];
        });
        return { column, columnIndex, cards };
      })
      .filter((c) => !options.skipEmptyColumns || c.cards.length > 0);
    return { board, boardIndex, columns };
  });
}
