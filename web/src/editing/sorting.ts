// Sorting cards by due date and importance, and boards by name.
import type { Board, Card } from '../document';
import { columnBlocks } from './groups';

function pad(n: number): string {
  return String(n).padStart(2, '0');
}

function localDate(now: Date): string {
  return `${now.getFullYear()}-${pad(now.getMonth() + 1)}-${pad(now.getDate())}`;
}

/** 0: overdue (a date before today or a date-time before now), 1: any other date, 2: no date. */
function dueClass(dueDate: string | null, now: Date): number {
  if (!dueDate) return 2;
  const m = /^(\d{4})-(\d{2})-(\d{2})(?:[T ](\d{2}):(\d{2}):(\d{2}))?$/.exec(dueDate);
  if (!m) return 1;
  if (m[4] === undefined) return dueDate < localDate(now) ? 0 : 1;
  const at = new Date(+m[1]!, +m[2]! - 1, +m[3]!, +m[4], +m[5]!, +m[6]!);
  return at.getTime() < now.getTime() ? 0 : 1;
}

const qualifies = (card: Card) => card.important > 0 || !!card.dueDate;

/**
 * Blocks whose head card has importance or a due date first, by due class, due date, importance
 * (highest first) and position; the others follow in their order. Answers the same array when
 * nothing moves.
 */
export function sortColumnItems(items: Card[], now: Date = new Date()): Card[] {
  const blocks = columnBlocks(items).map(([start, end], position) => ({
    head: items[start]!,
    cards: items.slice(start, end),
    position,
  }));
  const ranked = blocks.filter((b) => qualifies(b.head));
  if (ranked.length === 0) return items;
  ranked.sort((a, b) => {
    const ca = dueClass(a.head.dueDate, now);
    const cb = dueClass(b.head.dueDate, now);
    if (ca !== cb) return ca - cb;
    const da = a.head.dueDate ?? '';
    const db = b.head.dueDate ?? '';
    if (da !== db) {
      if (da === '' || db === '') return da === '' ? 1 : -1;
      return da < db ? -1 : 1;
    }
    if (a.head.important !== b.head.important) return b.head.important - a.head.important;
    return a.position - b.position;
  });
  const order = [...ranked, ...blocks.filter((b) => !qualifies(b.head))];
  if (order.every((block, i) => block.position === i)) return items;
  return order.flatMap((block) => block.cards);
}

/** Every non-archive column sorted; the same board when nothing moves. */
export function sortBoardItems(board: Board, now: Date = new Date()): Board {
  let changed = false;
  const columns = board.columns.map((column) => {
    if (column.isArchive) return column;
    const items = sortColumnItems(column.items, now);
    if (items === column.items) return column;
    changed = true;
    return { ...column, items };
  });
  return changed ? { ...board, columns } : board;
}

const nameOrder = new Intl.Collator(undefined, { numeric: true, sensitivity: 'accent' });

/** Boards by name (locale order, case-insensitive, numbers by value); ties keep their order. */
export function sortBoardsAlpha(boards: Board[]): Board[] {
  const sorted = boards
    .map((board, position) => ({ board, position }))
    .sort((a, b) => nameOrder.compare(a.board.name, b.board.name) || a.position - b.position)
    .map((entry) => entry.board);
  return sorted.every((board, i) => board === boards[i]) ? boards : sorted;
}
