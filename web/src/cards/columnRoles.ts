// The columns a card command aims at: its neighbours among the regular columns, the done
// column and the reference column of the board.
import type { Board } from '../document';

function sameName(a: string, b: string | null): boolean {
  if (b === null) return false;
  return a === b || a.trim().toLowerCase() === b.trim().toLowerCase();
}

export function regularColumnIndexes(board: Board): number[] {
  return board.columns.flatMap((c, i) => (c.isArchive ? [] : [i]));
}

export function archiveColumnIndex(board: Board): number {
  return board.columns.findIndex((c) => c.isArchive);
}

export function referenceColumnIndex(board: Board): number {
  return board.columns.findIndex((c) => !c.isArchive && sameName(c.name, board.settings.refColumnName));
}

/** The named done column, else the last regular column that is not the reference column. */
export function doneColumnIndex(board: Board): number {
  const named = board.columns.findIndex((c) => !c.isArchive && sameName(c.name, board.settings.doneColumnName));
  if (named !== -1) return named;
  const reference = referenceColumnIndex(board);
  const candidates = regularColumnIndexes(board).filter((i) => i !== reference);
  return candidates[candidates.length - 1] ?? -1;
}

/** The previous or next regular column, wrapping around; -1 from the archive column. */
export function neighbourColumn(board: Board, columnIndex: number, direction: 'left' | 'right'): number {
  const regular = regularColumnIndexes(board);
  const at = regular.indexOf(columnIndex);
  if (at === -1 || regular.length === 0) return -1;
  const step = direction === 'left' ? -1 : 1;
  return regular[(at + step + regular.length) % regular.length]!;
}
