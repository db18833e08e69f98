// Where the window's focus sits in the document, kept inside the boards after every change.
import type { Board } from '../document';
import type { StoredLocation } from './deviceStorage';

export interface FocusPosition {
  activeBoard: number;
  focusedBoardIndex: number;
  focusedColumnIndex: number;
  focusedItemIndex: number | null;
}

function clampIndex(index: number, length: number): number {
  if (length <= 0) return 0;
  if (!Number.isFinite(index)) return 0;
  return Math.min(length - 1, Math.max(0, Math.trunc(index)));
}

export function firstWorkingColumn(board: Board | undefined): number {
  if (!board) return 0;
  const index = board.columns.findIndex((column) => !column.isArchive);
  return index === -1 ? 0 : index;
}

function firstCard(board: Board | undefined, columnIndex: number): number | null {
  return (board?.columns[columnIndex]?.items.length ?? 0) > 0 ? 0 : null;
}

/** The board's first working column and its first card. */
export function boardStart(boards: readonly Board[], boardIndex: number): FocusPosition {
  const activeBoard = clampIndex(boardIndex, boards.length);
  const board = boards[activeBoard];
  const column = firstWorkingColumn(board);
  return { activeBoard, focusedBoardIndex: activeBoard, focusedColumnIndex: column, focusedItemIndex: firstCard(board, column) };
}

function findByName<T extends { name: string }>(list: readonly T[], name: string | null): number {
  return name === null ? -1 : list.findIndex((entry) => entry.name === name);
}

/** The stored place in a document: board and column by name, else by index. */
export function focusFromLocation(boards: readonly Board[], location: StoredLocation | null): FocusPosition {
  if (!location || boards.length === 0) return boardStart(boards, 0);
  let boardIndex = findByName(boards, location.boardName);
  if (boardIndex === -1 && location.boardIndex !== null && location.boardIndex < boards.length)
    boardIndex = location.boardIndex;
  if (boardIndex === -1) return boardStart(boards, 0);
  const board = boards[boardIndex]!;
  let column = findByName(board.columns, location.columnName);
  if (column === -1 && location.columnIndex !== null && location.columnIndex < board.columns.length)
    column = location.columnIndex;
  if (column === -1) return boardStart(boards, boardIndex);
  return { activeBoard: boardIndex, focusedBoardIndex: boardIndex, focusedColumnIndex: column, focusedItemIndex: firstCard(board, column) };
}

/** The index of the board that had `id`, else the old index kept in range. */
export function followBoard(boards: readonly Board[], id: string | undefined, oldIndex: number): number {
  const index = id === undefined ? -1 : boards.findIndex((board) => board.id === id);
  return index !== -1 ? index : clampIndex(oldIndex, boards.length);
}

/** Column and card focus kept inside the focused board. */
export function clampFocus(boards: readonly Board[], position: FocusPosition): FocusPosition {
  const activeBoard = clampIndex(position.activeBoard, boards.length);
  const focusedBoardIndex = clampIndex(position.focusedBoardIndex, boards.length);
  const board = boards[focusedBoardIndex];
  const columns = board?.columns.length ?? 0;
  const focusedColumnIndex = clampIndex(position.focusedColumnIndex, columns);
  const items = board?.columns[focusedColumnIndex]?.items.length ?? 0;
  const focusedItemIndex =
    position.focusedItemIndex === null || items === 0 ? null : clampIndex(position.focusedItemIndex, items);
  return { activeBoard, focusedBoardIndex, focusedColumnIndex, focusedItemIndex };
}
