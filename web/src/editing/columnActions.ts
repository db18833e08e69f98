// Column actions: add, rename, delete, duplicate, paste (copy or cut), order, tint and width.
import { isTintName, newRuntimeId, parseColumnHeading, parseColumnWidth, type Board, type Column, type ColumnWidth } from '../document';
import type { ColumnAction } from './actions';
import { cleanName } from './boardActions';
import { columnEntries, putColumnEntries, removeColumnEntries, renameColumnEntries } from './columnSettings';
import { carryToBoard, copyOptionsFor, duplicateColumn, pastedCards } from './copies';
import { ensureArchiveColumn, newColumn, type DocumentDraft } from './draft';
import { DEFAULT_COLUMN_NAME, uniqueColumnName } from './names';
import { clampIndex, done, refuse, REASON, type Outcome, type Step } from './step';

export function archiveIndex(board: Board): number {
  return board.columns.findIndex((c) => c.isArchive);
}

/** New columns go before the archive column, never after it. */
export function insertionBeforeArchive(board: Board, wanted: number | undefined): number {
  const archive = archiveIndex(board);
  const limit = archive === -1 ? board.columns.length : archive;
  return clampIndex(wanted ?? limit, limit);
}

export function nameStillUsed(board: Board, name: string, except: Column): boolean {
  return board.columns.some((c) => c !== except && c.name === name);
}

/**
 * Takes a column out of its board with everything keyed to it: its settings entries and width.
 * Answers what the target board needs to take it in.
 */
export function detachColumn(draft: DocumentDraft, boardIndex: number, columnIndex: number) {
  const board = draft.board(boardIndex)!;
  const column = board.columns[columnIndex]!;
  const entries = columnEntries(board.settings, column.name);
  const width = draft.widthOf(board, column.id);
  board.columns.splice(columnIndex, 1);
  removeColumnEntries(board.settings, column.name, nameStillUsed(board, column.name, column));
  draft.setWidth(board, column.id, undefined);
  return { column, entries, width, fromBoardName: board.name };
}

export function attachColumn(
  draft: DocumentDraft,
  boardIndex: number,
  index: number,
  detached: ReturnType<typeof detachColumn>,
  name: string,
): Column {
  const board = draft.board(boardIndex)!;
  const column: Column = {
    ...detached.column,
    name,
    isArchive: false,
    items: carryToBoard(detached.column.items, detached.fromBoardName, board.name),
  };
  board.columns.splice(index, 0, column);
  putColumnEntries(board.settings, name, detached.entries);
  draft.setWidth(board, column.id, detached.width);
  return column;
}

function add(step: Step, a: Extract<ColumnAction, { type: 'ADD_COLUMN' }>): Outcome {
  if (!step.draft.boards[a.boardIndex]) return refuse(REASON.missing);
  if (a.id && step.draft.boards.some((b) => b.columns.some((c) => c.id === a.id))) return refuse(REASON.idExists);
  const board = step.draft.board(a.boardIndex)!;
  // A board's columns always include its archive; the new column goes before it.
  ensureArchiveColumn(board);
  const heading = parseColumnHeading(cleanName(a.name));
  // Roles and settings follow column names: a second column of one name would share them.
  const column = newColumn(uniqueColumnName(board, heading.name || DEFAULT_COLUMN_NAME), a.id);
  column.tint = heading.tint;
  if (heading.countView !== undefined) column.countView = heading.countView;
  if (heading.play !== undefined) column.play = heading.play;
  const index = insertionBeforeArchive(board, a.insertIndex);
  board.columns.splice(index, 0, column);
  return done({ focus: { boardIndex: a.boardIndex, columnIndex: index, itemIndex: null } });
}

function rename(step: Step, a: Extract<ColumnAction, { type: 'RENAME_COLUMN' }>): Outcome {
  if (!step.draft.column(a.boardIndex, a.columnIndex)) return refuse(REASON.missing);
  const heading = parseColumnHeading(cleanName(a.name));
  // A heading without text is no column when the file is read again.
  if (heading.name === '') return refuse(REASON.emptyName);
  const current = step.draft.boards[a.boardIndex]!;
  if (current.columns.some((c, i) => i !== a.columnIndex && c.name.trim() === heading.name)) return refuse(REASON.nameTaken);
  const board = step.draft.board(a.boardIndex)!;
  const column = board.columns[a.columnIndex]!;
  const next: Column = { ...column, name: heading.name };
  if (heading.tint !== null) next.tint = heading.tint;
  if (heading.countView !== undefined) next.countView = heading.countView;
  if (heading.play !== undefined) next.play = heading.play;
  board.columns[a.columnIndex] = next;
  renameColumnEntries(board.settings, column.name, heading.name, nameStillUsed(board, column.name, next));
  return done({ focus: { boardIndex: a.boardIndex, columnIndex: a.columnIndex, itemIndex: null } });
}

function remove(step: Step, boardIndex: number, columnIndex: number): Outcome {
  const column = step.draft.boards[boardIndex]?.columns[columnIndex];
  if (!column) return refuse(REASON.missing);
  if (column.isArchive) return refuse(REASON.archive);
  step.draft.board(boardIndex)!;
  detachColumn(step.draft, boardIndex, columnIndex);
  const board = step.draft.boards[boardIndex]!;
  return done({ focus: { boardIndex, columnIndex: Math.max(0, Math.min(columnIndex, board.columns.length - 1)), itemIndex: null } });
}

function duplicate(step: Step, a: Extract<ColumnAction, { type: 'DUPLICATE_COLUMN' }>): Outcome {
  const source = step.draft.boards[a.boardIndex]?.columns[a.columnIndex];
  if (!source) return refuse(REASON.missing);
  if (source.isArchive) return refuse(REASON.archive);
  const board = step.draft.board(a.boardIndex)!;
  const name = uniqueColumnName(board, cleanName(a.name) || source.name);
  const copy = duplicateColumn(source, name, copyOptionsFor(step.draft.boards, step.document.settings.playMode.namespace));
  const index = insertionBeforeArchive(board, a.position === 'left' ? a.columnIndex : a.columnIndex + 1);
  board.columns.splice(index, 0, copy);
  putColumnEntries(board.settings, name, columnEntries(board.settings, source.name));
  step.draft.setWidth(board, copy.id, step.draft.widthOf(board, source.id));
  return done({ focus: { boardIndex: a.boardIndex, columnIndex: index, itemIndex: null } });
}

function findColumn(boards: readonly Board[], boardId: string, columnId: string): [number, number] | null {
  const b = boards.findIndex((board) => board.id === boardId);
  const c = b === -1 ? -1 : boards[b]!.columns.findIndex((column) => column.id === columnId);
  return c === -1 ? null : [b, c];
}

function paste(step: Step, a: Extract<ColumnAction, { type: 'PASTE_COLUMN' }>): Outcome {
  const target = step.draft.boards[a.boardIndex];
  if (!target) return refuse(REASON.missing);
  if (!a.column || !Array.isArray(a.column.items)) return refuse(REASON.invalid);
  if (a.column.isArchive) return refuse(REASON.archive);
  const live = a.cutSource ? findColumn(step.draft.boards, a.cutSource.boardId, a.cutSource.columnId) : null;
  if (live) {
    const [fromBoard, fromColumn] = live;
    const moving = step.draft.boards[fromBoard]!.columns[fromColumn]!;
    if (moving.isArchive) return refuse(REASON.archive);
    // Where the column goes is read before it leaves, so an index into the target stays meaningful.
    const wanted = a.insertIndex;
    const detached = detachColumn(step.draft, fromBoard, fromColumn);
    const board = step.draft.board(a.boardIndex)!;
    const name =
      fromBoard === a.boardIndex ? detached.column.name : uniqueColumnName(board, cleanName(a.name) || detached.column.name);
    const sameBoardShift = fromBoard === a.boardIndex && wanted !== undefined && wanted > fromColumn ? 1 : 0;
    const index = insertionBeforeArchive(board, wanted === undefined ? undefined : wanted - sameBoardShift);
    attachColumn(step.draft, a.boardIndex, index, detached, name);
    return done({ focus: { boardIndex: a.boardIndex, columnIndex: index, itemIndex: null } });
  }
  const board = step.draft.board(a.boardIndex)!;
  const name = uniqueColumnName(board, cleanName(a.name) || cleanName(a.column.name));
  const sourceBoard = step.draft.boards.find((b) => b.id === a.sourceBoardId);
  const options = copyOptionsFor(step.draft.boards, step.document.settings.playMode.namespace);
  let items = pastedCards(a.column.items, step.draft.boards, options);
  if (sourceBoard) items = carryToBoard(items, sourceBoard.name, board.name);
  const copy: Column = { ...a.column, id: newRuntimeId(), name, isArchive: false, items };
  if (copy.tint !== null && !isTintName(copy.tint)) copy.tint = null;
  const index = insertionBeforeArchive(board, a.insertIndex);
  board.columns.splice(index, 0, copy);
  if (sourceBoard) putColumnEntries(board.settings, name, columnEntries(sourceBoard.settings, a.column.name));
  if (a.sourceWidth !== undefined && a.sourceWidth !== null) step.draft.setWidth(board, copy.id, parseColumnWidth(a.sourceWidth));
  return done({ focus: { boardIndex: a.boardIndex, columnIndex: index, itemIndex: null } });
}

function reorder(step: Step, boardIndex: number, from: number, to: number): Outcome {
  const columns = step.draft.boards[boardIndex]?.columns;
  if (!columns || !columns[from] || !columns[to] || from === to) return refuse(REASON.missing);
  if (columns[from]!.isArchive || columns[to]!.isArchive) return refuse(REASON.archive);
  const board = step.draft.board(boardIndex)!;
  const [moved] = board.columns.splice(from, 1);
  board.columns.splice(to, 0, moved!);
  return done({ focus: { boardIndex, columnIndex: to, itemIndex: null } });
}

function setWidth(step: Step, boardIndex: number, columnIndex: number, width: ColumnWidth): Outcome {
  const column = step.draft.boards[boardIndex]?.columns[columnIndex];
  if (!column) return refuse(REASON.missing);
  const board = step.draft.board(boardIndex)!;
  step.draft.setWidth(board, column.id, width === board.settings.columnWidth.default ? undefined : width);
  return done();
}

function patchColumn(step: Step, boardIndex: number, columnIndex: number, patch: Partial<Column>): Outcome {
  if (!step.draft.column(boardIndex, columnIndex)) return refuse(REASON.missing);
  const board = step.draft.board(boardIndex)!;
  board.columns[columnIndex] = { ...board.columns[columnIndex]!, ...patch };
  return done();
}

export function applyColumnAction(step: Step, a: ColumnAction): Outcome {
  switch (a.type) {
    case 'ADD_COLUMN':
      return add(step, a);
    case 'RENAME_COLUMN':
      return rename(step, a);
    case 'DELETE_COLUMN':
      return remove(step, a.boardIndex, a.columnIndex);
    case 'DUPLICATE_COLUMN':
      return duplicate(step, a);
    case 'PASTE_COLUMN':
      return paste(step, a);
    case 'REORDER_COLUMNS':
      return reorder(step, a.boardIndex, a.fromIndex, a.toIndex);
    case 'SET_COLUMN_TINT':
      if (a.tint !== null && !isTintName(a.tint)) return refuse(REASON.invalid);
      return patchColumn(step, a.boardIndex, a.columnIndex, { tint: a.tint });
    case 'SET_COLUMN_PLAY':
      return patchColumn(step, a.boardIndex, a.columnIndex, { play: a.play === true });
    case 'SET_COLUMN_WIDTH_OVERRIDE':
      return setWidth(step, a.boardIndex, a.columnIndex, parseColumnWidth(a.preset));
    case 'SET_COLUMN_CUSTOM_WIDTH':
      if (typeof a.width !== 'number' || !Number.isFinite(a.width)) return refuse(REASON.invalid);
      return setWidth(step, a.boardIndex, a.columnIndex, parseColumnWidth(a.width));
  }
}
