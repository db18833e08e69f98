// Sums of card counts over what the filter leaves of a column, a board and the document.
import type { Board, Column } from '../document';
import { countCard, type CountOptions } from './countCard';
import { addCounts, NO_COUNTS, type Counts } from './countText';
import { filterVisibleItems } from './visibleItems';

export function countColumn(board: Board, column: Column, options: CountOptions): Counts {
  // Boards can hold many thousands of empty columns: they cost nothing to count.
  if (column.items.length === 0) return NO_COUNTS;
  let total: Counts = NO_COUNTS;
  for (const card of filterVisibleItems(column, options.filter ?? '', options.filterMode ?? 'text'))
    total = addCounts(total, countCard(card, column, board, options));
  return total;
}

export function countBoard(board: Board, options: CountOptions): Counts {
  let total: Counts = NO_COUNTS;
  for (const column of board.columns) total = addCounts(total, countColumn(board, column, options));
  return total;
}

export function countDocument(boards: readonly Board[], options: CountOptions): Counts {
  const withBoards = options.boards ? options : { ...options, boards };
  let total: Counts = NO_COUNTS;
  for (const board of boards) total = addCounts(total, countBoard(board, withBoards));
  return total;
}
