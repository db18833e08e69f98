// A working copy of a document for one action: boards are copied when first touched, and on
// commit each touched board is brought back to the shared invariants.
import { newRuntimeId, type Board, type BoardDocument, type Card, type Column, type ColumnWidth } from '../document';
import { cloneBoardSettings } from './columnSettings';
import { normalizeItems } from './groups';
import { deepEqual } from './step';

export const DEFAULT_ARCHIVE_NAME = 'Archive';

interface Touched {
  /** The board before the action; none for boards the action added. */
  original: Board | null;
  /** Width overrides by column id: overrides are stored by position and must follow moves. */
  widths: Map<string, ColumnWidth>;
}

export class DocumentDraft {
  readonly source: BoardDocument;
  boards: Board[];
  private touched = new Map<Board, Touched>();

  constructor(document: BoardDocument) {
    this.source = document;
    this.boards = [...document.boards];
  }

  /** The board at the index, copied for changing; undefined when there is none. */
  board(index: number): Board | undefined {
    const board = this.boards[index];
    if (board === undefined) return undefined;
    if (this.touched.has(board)) return board;
    const copy = copyBoard(board);
    const widths = new Map<string, ColumnWidth>();
    board.columns.forEach((column, i) => {
      const width = board.settings.columnWidth.columns[i];
      if (width !== undefined) widths.set(column.id, width);
    });
    this.touched.set(copy, { original: board, widths });
    this.boards[index] = copy;
    return copy;
  }

  /** Adds a board that is already a fresh copy; its overrides are taken by position. */
  insertBoard(index: number, board: Board): Board {
    const widths = new Map<string, ColumnWidth>();
    board.columns.forEach((column, i) => {
      const width = board.settings.columnWidth.columns[i];
      if (width !== undefined) widths.set(column.id, width);
    });
    this.touched.set(board, { original: null, widths });
    this.boards.splice(index, 0, board);
    return board;
  }

  /** Takes over card changes made outside the draft; columns must be the same, in order. */
  adoptCards(index: number, updated: Board): void {
    const board = this.board(index);
    if (!board) return;
    updated.columns.forEach((column, c) => {
      const own = board.columns[c];
      if (own && own.id === column.id) board.columns[c] = { ...own, items: [...column.items] };
    });
  }

  /** Every board replaced by copies of the given ones. */
  replaceBoards(boards: readonly Board[]): void {
    this.boards = [];
    this.touched.clear();
    boards.forEach((board, i) => this.insertBoard(i, copyBoard(board)));
  }

  removeBoard(index: number): Board | undefined {
    return this.boards.splice(index, 1)[0];
  }

  column(boardIndex: number, columnIndex: number): Column | undefined {
    return this.board(boardIndex)?.columns[columnIndex];
  }

  widthOf(board: Board, columnId: string): ColumnWidth | undefined {
    return this.touched.get(board)?.widths.get(columnId);
  }

  setWidth(board: Board, columnId: string, width: ColumnWidth | undefined): void {
    const widths = this.touched.get(board)?.widths;
    if (!widths) return;
    if (width === undefined) widths.delete(columnId);
    else widths.set(columnId, width);
  }

  /** Drops every override of the board (a new default preset). */
  clearWidths(board: Board): void {
    this.touched.get(board)?.widths.clear();
  }

  /** Takes the overrides from the board's settings as they are now (settings were replaced). */
  rereadWidths(board: Board): void {
    const entry = this.touched.get(board);
    if (!entry) return;
    entry.widths.clear();
    board.columns.forEach((column, i) => {
      const width = board.settings.columnWidth.columns[i];
      if (width !== undefined) entry.widths.set(column.id, width);
    });
  }

  commit(patch: Partial<Omit<BoardDocument, 'boards'>> = {}): BoardDocument {
    const boards = this.boards.map((board) => {
      const entry = this.touched.get(board);
      if (!entry) return board;
      const finished = finalizeBoard(board, entry.widths);
      // An untouched-looking board stays the same object, so callers can compare by identity.
      return entry.original && deepEqual(entry.original, finished) ? entry.original : finished;
    });
    return { ...this.source, ...patch, boards };
  }
}

/** Exactly one archive column, groups flat and contiguous, overrides at their columns' places. */
function finalizeBoard(board: Board, widths: Map<string, ColumnWidth>): Board {
  const columns = board.columns;
  if (columns.length > 0) {
    let archive = columns.findIndex((c) => c.isArchive);
    if (archive === -1) archive = columns.length - 1;
    columns.forEach((column, i) => {
      if (column.isArchive !== (i === archive)) columns[i] = { ...column, isArchive: i === archive };
    });
    board.settings.archiveColumnName = columns[archive]!.name;
  }
  for (let i = 0; i < columns.length; i++) {
    const items = normalizeItems(columns[i]!.items);
    if (items !== columns[i]!.items) columns[i] = { ...columns[i]!, items };
  }
  const overrides: Record<number, ColumnWidth> = {};
  columns.forEach((column, i) => {
    const width = widths.get(column.id);
    if (width !== undefined) overrides[i] = width;
  });
  board.settings.columnWidth = { default: board.settings.columnWidth.default, columns: overrides };
  return board;
}

/** A board whose columns, item lists and column-keyed settings may be changed. */
export function copyBoard(board: Board): Board {
  return {
    ...board,
    settings: cloneBoardSettings(board.settings),
    columns: board.columns.map((column) => ({ ...column, items: [...column.items] })),
  };
}

export function newColumn(name: string, id: string = newRuntimeId()): Column {
  return { id, name, isArchive: false, items: [], tint: null };
}

/** The archive column of a board, appended when the board has none. */
export function ensureArchiveColumn(board: Board): number {
  const index = board.columns.findIndex((c) => c.isArchive);
  if (index !== -1) return index;
  const name = board.settings.archiveColumnName?.trim() || DEFAULT_ARCHIVE_NAME;
  board.columns.push({ ...newColumn(name), isArchive: true });
  board.settings.archiveColumnName = name;
  return board.columns.length - 1;
}

/** Every card id of the document, for checks against id collisions. */
export function allCardIds(boards: readonly Board[]): Set<string> {
  const ids = new Set<string>();
  for (const board of boards) for (const column of board.columns) for (const card of column.items) ids.add(card.id);
  return ids;
}

export function findCard(
  boards: readonly Board[],
  id: string,
): { boardIndex: number; columnIndex: number; itemIndex: number; card: Card } | null {
  for (let b = 0; b < boards.length; b++) {
    const columns = boards[b]!.columns;
    for (let c = 0; c < columns.length; c++) {
      const i = columns[c]!.items.findIndex((card) => card.id === id);
      if (i !== -1) return { boardIndex: b, columnIndex: c, itemIndex: i, card: columns[c]!.items[i]! };
    }
  }
  return null;
}
