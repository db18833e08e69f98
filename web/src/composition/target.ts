// Which board and column a composition window shows: by name first, so a moved column is still
// found, else by position when that is still in range.
import type { Board } from '../document';

export interface CompositionTarget {
  workspace: boolean;
  boardIndex: number;
  boardName: string;
  columnIndex: number;
  columnName: string;
}

export function readCompositionTarget(value: unknown): CompositionTarget | null {
  if (!value || typeof value !== 'object') return null;
  const v = value as Record<string, unknown>;
  const index = (n: unknown) => (typeof n === 'number' && Number.isInteger(n) ? n : -1);
  return {
    workspace: v.workspace === true,
    boardIndex: index(v.boardIndex),
    boardName: typeof v.boardName === 'string' ? v.boardName : '',
    columnIndex: index(v.columnIndex),
    columnName: typeof v.columnName === 'string' ? v.columnName : '',
  };
}

export function resolveCompositionTarget(boards: readonly Board[], target: CompositionTarget): { boardIndex: number; columnIndex: number } | null {
  let boardIndex = boards.findIndex((b) => b.name === target.boardName);
  if (boardIndex === -1 && target.boardIndex >= 0 && target.boardIndex < boards.length) boardIndex = target.boardIndex;
  if (boardIndex === -1) return null;
  const columns = boards[boardIndex]!.columns;
  let columnIndex = columns.findIndex((c) => c.name === target.columnName);
  if (columnIndex === -1 && target.columnIndex >= 0 && target.columnIndex < columns.length) columnIndex = target.columnIndex;
  if (columnIndex === -1) return null;
  return { boardIndex, columnIndex };
}
