// Where a dragged card lands: from the droppable under the pointer and the pointer's height over
// the column's cards, to a slot (column, index, group) or a card to nest into.
import type { Board, Card } from '../../document';
import { parseDropTargetId } from './dropTargets';

/** A rendered card's vertical extent in the column, in page coordinates. */
export interface CardBox {
  id: string;
  top: number;
  height: number;
}

export interface DropDestination {
  boardIndex: number;
  columnIndex: number;
  /** The slot: insert before the item at this index of the column as it is now. */
  itemIndex: number;
  targetGroupId: string | null;
  /** Set for a drop onto the middle of a plain card. */
  nestIntoItemId: string | null;
}

export interface DropQuery {
  boards: readonly Board[];
  boardIndex: number;
  draggedId: string;
  overId: string | null;
  pointerY: number | null;
  /** The rendered cards of a column, top to bottom (cards outside the rendered window are absent). */
  cardBoxes: (columnId: string) => readonly CardBox[];
}

export interface ItemLocation {
  boardIndex: number;
  columnIndex: number;
  itemIndex: number;
}

export function locateItem(boards: readonly Board[], itemId: string, boardIndex?: number): ItemLocation | null {
  const range = boardIndex === undefined ? boards.map((_, i) => i) : [boardIndex];
  for (const b of range) {
    const columns = boards[b]?.columns ?? [];
    for (let c = 0; c < columns.length; c++) {
      const i = columns[c]!.items.findIndex((card) => card.id === itemId);
      if (i !== -1) return { boardIndex: b, columnIndex: c, itemIndex: i };
    }
  }
  return null;
}

function groupEnd(items: readonly Card[], headIndex: number): number {
  const head = items[headIndex]!;
  let end = headIndex + 1;
  while (end < items.length && items[end]!.groupId === head.id) end++;
  return end;
}

const slot = (boardIndex: number, columnIndex: number, itemIndex: number, targetGroupId: string | null): DropDestination => ({
  boardIndex,
  columnIndex,
  itemIndex,
  targetGroupId,
  nestIntoItemId: null,
});

/** The cards the drag carries: the dragged card and, for a group card, its members. */
function draggedBlock(boards: readonly Board[], draggedId: string): Set<string> {
  const at = locateItem(boards, draggedId);
  const ids = new Set([draggedId]);
  if (!at) return ids;
  const items = boards[at.boardIndex]!.columns[at.columnIndex]!.items;
  if (items[at.itemIndex]!.kind === 'group') for (let i = at.itemIndex + 1; i < groupEnd(items, at.itemIndex); i++) ids.add(items[i]!.id);
  return ids;
}

function columnIndexFor(q: DropQuery, board: Board): number {
  const target = q.overId === null ? null : parseDropTargetId(q.overId);
  if (target?.kind === 'column') return board.columns.findIndex((c) => c.id === target.columnId);
  if (target?.kind === 'nest') return locateItem([board], target.itemId)?.columnIndex ?? -1;
  if (target === null && q.overId !== null) return locateItem([board], q.overId)?.columnIndex ?? -1;
  return -1;
}

/** Scans the column's cards from the top against the pointer. */
function byPointer(q: DropQuery, board: Board, columnIndex: number, pointerY: number): DropDestination {
  const column = board.columns[columnIndex]!;
  const items = column.items;
  const carried = draggedBlock(q.boards, q.draggedId);
  const draggingGroup = q.boards.some((b) => b.columns.some((c) => c.items.some((i) => i.id === q.draggedId && i.kind === 'group')));
  const indexOf = new Map(items.map((card, i) => [card.id, i]));
  const boxes = q.cardBoxes(column.id).filter((box) => !carried.has(box.id) && indexOf.has(box.id));
  for (const box of boxes) {
    const index = indexOf.get(box.id)!;
    const card = items[index]!;
    if (pointerY < box.top) return slot(q.boardIndex, columnIndex, index, card.groupId);
    if (pointerY >= box.top + box.height) continue;
    const share = box.height > 0 ? (pointerY - box.top) / box.height : 0;
    if (card.kind === 'group') {
      if (share < 0.3) return slot(q.boardIndex, columnIndex, index, null);
      return slot(q.boardIndex, columnIndex, groupEnd(items, index), card.id);
    }
    if (card.groupId !== null) {
      if (share < 0.45) return slot(q.boardIndex, columnIndex, index, card.groupId);
      const head = items.findIndex((c) => c.id === card.groupId);
      const end = head === -1 ? index + 1 : groupEnd(items, head);
      const lastMember = index === end - 1;
      return lastMember ? slot(q.boardIndex, columnIndex, end, null) : slot(q.boardIndex, columnIndex, index + 1, card.groupId);
    }
    if (share < 0.2) return slot(q.boardIndex, columnIndex, index, null);
    if (share > 0.8) continue;
    // Groups do not nest: a dragged group card goes before the card instead.
    if (draggingGroup) return slot(q.boardIndex, columnIndex, index, null);
    return { ...slot(q.boardIndex, columnIndex, index, null), nestIntoItemId: card.id };
  }
  return slot(q.boardIndex, columnIndex, items.length, null);
}

/** The destination of a card drag, or null when the pointer is over nothing of the board. */
export function resolveCardDrop(q: DropQuery): DropDestination | null {
  const board = q.boards[q.boardIndex];
  if (!board) return null;
  const target = q.overId === null ? null : parseDropTargetId(q.overId);
  if (target?.kind === 'lane') {
    const columnIndex = board.columns.findIndex((c) => c.id === target.columnId);
    if (columnIndex === -1) return null;
    const length = board.columns[columnIndex]!.items.length;
    return slot(q.boardIndex, columnIndex, Math.min(target.index, length), target.groupId);
  }
  if (target?.kind === 'board') {
    const boardIndex = q.boards.findIndex((b) => b.id === target.boardId);
    const other = q.boards[boardIndex];
    if (!other) return null;
    let columnIndex = other.columns.findIndex((c) => !c.isArchive);
    if (columnIndex === -1) columnIndex = 0;
    if (!other.columns[columnIndex]) return null;
    return slot(boardIndex, columnIndex, other.columns[columnIndex]!.items.length, null);
  }
  const columnIndex = columnIndexFor(q, board);
  if (columnIndex === -1) return null;
  if (q.pointerY !== null && Number.isFinite(q.pointerY)) return byPointer(q, board, columnIndex, q.pointerY);
  return slot(q.boardIndex, columnIndex, board.columns[columnIndex]!.items.length, null);
}

/**
 * Whether the destination leaves the card where it is: the same column and group, at its own
 * slot or the one right after its block.
 */
export function isSamePlace(boards: readonly Board[], draggedId: string, destination: DropDestination): boolean {
  if (destination.nestIntoItemId !== null) return false;
  const from = locateItem(boards, draggedId);
  if (!from || from.boardIndex !== destination.boardIndex || from.columnIndex !== destination.columnIndex) return false;
  const items = boards[from.boardIndex]!.columns[from.columnIndex]!.items;
  const card = items[from.itemIndex]!;
  const end = card.kind === 'group' ? groupEnd(items, from.itemIndex) : from.itemIndex + 1;
  // A group card dropped into its own run stays where it is.
  if (card.kind === 'group' && (destination.targetGroupId === card.id || (destination.itemIndex > from.itemIndex && destination.itemIndex < end)))
    return true;
  if ((card.groupId ?? null) !== destination.targetGroupId) return false;
  return destination.itemIndex >= from.itemIndex && destination.itemIndex <= end;
}

export function sameDestination(a: DropDestination | null, b: DropDestination | null): boolean {
  if (a === null || b === null) return a === b;
  return (
    a.boardIndex === b.boardIndex &&
    a.columnIndex === b.columnIndex &&
    a.itemIndex === b.itemIndex &&
    a.targetGroupId === b.targetGroupId &&
    a.nestIntoItemId === b.nestIntoItemId
  );
}
