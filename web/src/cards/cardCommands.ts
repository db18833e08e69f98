// Card commands as reducer actions: moves, duplicates, archiving, inserting, answering a
// Leitner card. Pure, over the board as it is now.
import { newRuntimeId, type Board, type Card } from '../document';
import type { DocumentEditAction } from '../editing';
import type { Direction } from './cardKeys';
import { doneColumnIndex, neighbourColumn, referenceColumnIndex, regularColumnIndexes } from './columnRoles';

export interface CardPlace {
  boardIndex: number;
  columnIndex: number;
  itemIndex: number;
}

export interface ColumnSelection {
  columnIndex: number;
  itemIds: ReadonlySet<string>;
}

/** The end (exclusive) of the block at `index`: a group with its members, or one card. */
export function blockEnd(items: readonly Card[], index: number): number {
  const head = items[index];
  if (!head) return index;
  let end = index + 1;
  if (head.kind === 'group') while (end < items.length && items[end]!.groupId === head.id) end++;
  return end;
}

/** Start of the top-level block before the one that starts at `index`. */
function previousBlockStart(items: readonly Card[], index: number): number {
  let i = index - 1;
  while (i >= 0 && items[i]!.groupId !== null) i--;
  return i;
}

export function emptyCard(id: string = newRuntimeId()): Card {
  return { id, text: '', important: 0, dueDate: null, tags: [], kind: 'card', groupId: null };
}

function plainSelectionIn(board: Board, place: CardPlace, selection: ColumnSelection | null, card: Card): string[] | null {
  if (!selection || selection.columnIndex !== place.columnIndex || selection.itemIds.size < 2) return null;
  if (!selection.itemIds.has(card.id)) return null;
  const items = board.columns[place.columnIndex]!.items;
  const selected = items.filter((c) => selection.itemIds.has(c.id));
  const allPlain = selected.length === selection.itemIds.size && selected.every((c) => c.kind === 'card' && c.groupId === null);
  return allPlain ? selected.map((c) => c.id) : null;
}

function moveVertically(board: Board, place: CardPlace, direction: 'up' | 'down', selection: ColumnSelection | null): DocumentEditAction | null {
  const { boardIndex, columnIndex, itemIndex } = place;
  const items = board.columns[columnIndex]!.items;
  const card = items[itemIndex]!;
  const selected = plainSelectionIn(board, place, selection, card);
  if (selected) return { type: 'MOVE_SELECTED_BLOCKS_IN_COLUMN', boardIndex, columnIndex, itemIds: selected, direction };
  const reorder = (toIndex: number): DocumentEditAction => ({ type: 'REORDER_ITEMS', boardIndex, columnIndex, fromIndex: itemIndex, toIndex });
  if (card.groupId !== null) {
    // A member moves within its group and leaves it past the first or last place.
    const first = items[itemIndex - 1]?.id === card.groupId;
    const last = items[itemIndex + 1]?.groupId !== card.groupId;
    if ((direction === 'up' && first) || (direction === 'down' && last)) {
      return { type: 'MOVE_GROUPED_CHILD_OUT_OF_GROUP', boardIndex, columnIndex, itemIndex, direction };
    }
    return reorder(direction === 'up' ? itemIndex - 1 : itemIndex + 1);
  }
  if (direction === 'up') {
    if (itemIndex === 0) return null;
    return reorder(card.kind === 'group' ? previousBlockStart(items, itemIndex) : itemIndex - 1);
  }
  const end = blockEnd(items, itemIndex);
  if (end >= items.length) return null;
  if (card.kind === 'group') return reorder(blockEnd(items, end) - 1);
  return reorder(itemIndex + 1);
}

export function planMove(board: Board, place: CardPlace, direction: Direction, selection: ColumnSelection | null = null): DocumentEditAction | null {
  const items = board.columns[place.columnIndex]?.items;
  if (!items?.[place.itemIndex]) return null;
  if (direction === 'up' || direction === 'down') return moveVertically(board, place, direction, selection);
  const target = neighbourColumn(board, place.columnIndex, direction);
  if (target === -1 || target === place.columnIndex) return null;
  return {
    type: 'MOVE_ITEM',
    fromBoard: place.boardIndex,
    fromColumn: place.columnIndex,
    fromIndex: place.itemIndex,
    toBoard: place.boardIndex,
    toColumn: target,
    toIndex: Math.min(place.itemIndex, board.columns[target]!.items.length),
    focusMode: 'target',
  };
}

export function planDuplicate(board: Board, place: CardPlace, direction: Direction): DocumentEditAction | null {
  const items = board.columns[place.columnIndex]?.items;
  if (!items?.[place.itemIndex]) return null;
  let toColumn = place.columnIndex;
  let toIndex: number;
  if (direction === 'up') toIndex = place.itemIndex;
  else if (direction === 'down') toIndex = blockEnd(items, place.itemIndex);
  else {
    toColumn = neighbourColumn(board, place.columnIndex, direction);
    if (toColumn === -1) return null;
    toIndex = Math.min(place.itemIndex, board.columns[toColumn]!.items.length);
  }
  return {
    type: 'DUPLICATE_ITEM',
    fromBoard: place.boardIndex,
    fromColumn: place.columnIndex,
    fromIndex: place.itemIndex,
    toBoard: place.boardIndex,
    toColumn,
    toIndex,
  };
}

function moveToEnd(board: Board, place: CardPlace, toColumn: number, focusMode: 'source' | 'target'): DocumentEditAction | null {
  if (toColumn === -1) return null;
  return {
    type: 'MOVE_ITEM',
    fromBoard: place.boardIndex,
    fromColumn: place.columnIndex,
    fromIndex: place.itemIndex,
    toBoard: place.boardIndex,
    toColumn,
    toIndex: board.columns[toColumn]!.items.length,
    focusMode,
  };
}

/** To the end of the done column; focus stays where the card was. */
export function planMoveToDone(board: Board, place: CardPlace): DocumentEditAction | null {
  const done = doneColumnIndex(board);
  if (done === place.columnIndex) return null;
  return moveToEnd(board, place, done, 'source');
}

/** Correct: to the end of the next regular column, if any. Wrong: to the first that is not the reference column. */
export function planLeitnerAnswer(board: Board, place: CardPlace, correct: boolean): DocumentEditAction | null {
  const regular = regularColumnIndexes(board);
  if (correct) {
    const next = regular.find((i) => i > place.columnIndex);
    return next === undefined ? null : moveToEnd(board, place, next, 'target');
  }
  const reference = referenceColumnIndex(board);
  const first = regular.find((i) => i !== reference);
  return first === undefined ? null : moveToEnd(board, place, first, 'target');
}

export function planArchive(place: CardPlace): DocumentEditAction {
  return { type: 'ARCHIVE_ITEM', ...place };
}

export function planDelete(place: CardPlace): DocumentEditAction {
  return { type: 'DELETE_ITEM', ...place };
}

/** An empty card above or below (below a group: after its members). */
export function planInsert(board: Board, place: CardPlace, where: 'above' | 'below', card: Card = emptyCard()): DocumentEditAction | null {
  const items = board.columns[place.columnIndex]?.items;
  if (!items?.[place.itemIndex]) return null;
  const head = items[place.itemIndex]!;
  const itemIndex = where === 'above' ? place.itemIndex : head.kind === 'group' ? blockEnd(items, place.itemIndex) : place.itemIndex + 1;
  return { type: 'INSERT_ITEM', boardIndex: place.boardIndex, columnIndex: place.columnIndex, itemIndex, item: card };
}
