// The reducer actions a finished card drag dispatches, from the destination it resolved to.
import type { Board } from '../../document';
import type { DocumentEditAction } from '../../editing';
import { isSamePlace, locateItem, type DropDestination } from './dropResolution';
import { idsInColumn, readSelection, selectedCount, type CardSelection } from './selection';

export type DropAction = DocumentEditAction | { type: 'CLEAR_SELECTION' };

/** Whether the dragged card belongs to a selection of more than one card. */
function multiSelectionOf(selection: unknown, draggedId: string, boardIndex: number): CardSelection | null {
  const s = readSelection(selection);
  if (!s || s.boardIndex !== boardIndex || selectedCount(s) < 2) return null;
  const at = s.scope === 'board' && s.itemIdsByColumn ? Object.values(s.itemIdsByColumn).flat() : s.itemIds;
  return at.includes(draggedId) ? s : null;
}

function groupEnd(board: Board, columnIndex: number, headIndex: number): number {
  const items = board.columns[columnIndex]!.items;
  const head = items[headIndex]!;
  let end = headIndex + 1;
  while (end < items.length && items[end]!.groupId === head.id) end++;
  return end;
}

/** How many of the moved cards (with the members of moved group cards) sit before a slot. */
function takenBefore(board: Board, columnIndex: number, ids: ReadonlySet<string>, slot: number): number {
  const items = board.columns[columnIndex]!.items;
  let count = 0;
  for (let i = 0; i < items.length && i < slot; ) {
    if (!ids.has(items[i]!.id)) {
      i++;
      continue;
    }
    const end = items[i]!.kind === 'group' ? groupEnd(board, columnIndex, i) : i + 1;
    count += Math.min(end, slot) - i;
    i = end;
  }
  return count;
}

export function dropActions(
  boards: readonly Board[],
  selection: unknown,
  draggedId: string,
  destination: DropDestination | null,
): DropAction[] {
  if (!destination) return [];
  const from = locateItem(boards, draggedId);
  if (!from) return [];
  const board = boards[from.boardIndex]!;
  const multi = from.boardIndex === destination.boardIndex ? multiSelectionOf(selection, draggedId, from.boardIndex) : null;

  if (destination.nestIntoItemId !== null) {
    if (destination.nestIntoItemId === draggedId) return [];
    const nest = multi
      ? { fromColumnIndex: from.columnIndex, itemIds: idsInColumn(multi, from.columnIndex) }
      : { fromColumnIndex: from.columnIndex, itemIds: [draggedId] };
    return [
      { type: 'NEST_ITEMS_INTO_CARD', boardIndex: from.boardIndex, targetItemId: destination.nestIntoItemId, ...nest },
      { type: 'CLEAR_SELECTION' },
    ];
  }
  if (isSamePlace(boards, draggedId, destination)) return [];

  const sameColumn = from.boardIndex === destination.boardIndex && from.columnIndex === destination.columnIndex;
  if (multi) {
    const itemIds = idsInColumn(multi, from.columnIndex);
    const ids = new Set(itemIds);
    const toItemIndex = sameColumn ? destination.itemIndex - takenBefore(board, from.columnIndex, ids, destination.itemIndex) : destination.itemIndex;
    return [
      {
        type: 'BATCH_MOVE_ITEMS',
        boardIndex: from.boardIndex,
        fromColumnIndex: from.columnIndex,
        toColumnIndex: destination.columnIndex,
        itemIds,
        toItemIndex,
        targetGroupId: destination.targetGroupId,
      },
      { type: 'CLEAR_SELECTION' },
    ];
  }

  const card = board.columns[from.columnIndex]!.items[from.itemIndex]!;
  if (sameColumn && card.groupId !== null && destination.targetGroupId === null) {
    const head = board.columns[from.columnIndex]!.items.findIndex((c) => c.id === card.groupId);
    // Right below its own group, a member leaves the group in place rather than staying in it.
    if (head !== -1 && destination.itemIndex === groupEnd(board, from.columnIndex, head))
      return [{ type: 'MOVE_GROUPED_CHILD_OUT_OF_GROUP', direction: 'down', ...from }];
  }
  // Within a column the reducer reads the index as one past the slot for a later slot, whatever the
  // block's length: it takes the block out first.
  const toIndex = sameColumn && destination.itemIndex > from.itemIndex ? destination.itemIndex - 1 : destination.itemIndex;
  return [
    {
      type: 'MOVE_ITEM',
      fromBoard: from.boardIndex,
      fromColumn: from.columnIndex,
      fromIndex: from.itemIndex,
      toBoard: destination.boardIndex,
      toColumn: destination.columnIndex,
      toIndex,
      targetGroupId: destination.targetGroupId,
    },
  ];
}
