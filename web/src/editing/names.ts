// Names for duplicated, pasted and imported columns and boards that no sibling already uses.
import type { Board } from '../document';

export const DEFAULT_COLUMN_NAME = 'Column';
export const DEFAULT_BOARD_NAME = 'Board';

/**
 * The trimmed name when no other column of the board has it, else the name, a blank and the
 * first number from 2 on that is free. `exceptIndex` is a column that does not count (the one
 * being renamed).
 */
export function uniqueColumnName(board: Pick<Board, 'columns'>, name: string, exceptIndex = -1): string {
  const base = name.trim() === '' ? DEFAULT_COLUMN_NAME : name.trim();
  const taken = new Set(board.columns.filter((_, i) => i !== exceptIndex).map((c) => c.name.trim()));
  if (!taken.has(base)) return base;
  for (let n = 2; ; n++) {
    const candidate = `${base} ${n}`;
    if (!taken.has(candidate)) return candidate;
  }
}

const trailingNumber = /\((\d+)\)$/;

/** A board name without a trailing parenthesised number; the whole name when that leaves nothing. */
export function boardNameBase(name: string): string {
  const trimmed = name.trim();
  if (trimmed === '') return DEFAULT_BOARD_NAME;
  const base = trimmed.replace(trailingNumber, '');
  return base.trim() === '' ? trimmed : base;
}

/** The base name directly followed by the smallest free number in parentheses, from 1 on. */
export function uniqueBoardName(boards: readonly Pick<Board, 'name'>[], name: string): string {
  const base = boardNameBase(name);
  const used = new Set<number>();
  for (const board of boards) {
    const trimmed = board.name.trim();
    const match = trailingNumber.exec(trimmed);
    if (match && boardNameBase(trimmed) === base) used.add(Number(match[1]));
  }
  let n = 1;
  while (used.has(n)) n++;
  return `${base}(${n})`;
}
