// Card actions that move or copy blocks: within a column, between columns and between boards.
import type { Card } from '../document';
import type { ItemAction } from './actions';
import { carryToBoard, copyOptionsFor, duplicateCards, pastedCards } from './copies';
import { blockEnd, columnBlocks, groupRange, insertBlocks, takeBlocks, withGroup } from './groups';
import { cardAt, itemsOf } from './itemActions';
import { clampIndex, done, refuse, REASON, type Outcome, type Step } from './step';

type Move = Extract<ItemAction, { type: 'MOVE_ITEM' }>;

/** Where a block taken out of its own column goes back in, for a drop at `toIndex`. */
function sameColumnIndex(from: number, length: number, toIndex: number): number {
  return toIndex > from ? toIndex - length + 1 : toIndex;
}

function moveItem(step: Step, a: Move): Outcome {
  const source = cardAt(step, { boardIndex: a.fromBoard, columnIndex: a.fromColumn, itemIndex: a.fromIndex });
  const target = step.draft.boards[a.toBoard]?.columns[a.toColumn];
  if (!source || !target) return refuse(REASON.missing);
  const sameColumn = a.fromBoard === a.toBoard && a.fromColumn === a.toColumn;
  const fromItems = itemsOf(step, a.fromBoard, a.fromColumn)!;
  const end = blockEnd(fromItems, a.fromIndex);
  const block = fromItems.splice(a.fromIndex, end - a.fromIndex);
  const toItems = itemsOf(step, a.toBoard, a.toColumn)!;
  const at = sameColumn ? sameColumnIndex(a.fromIndex, block.length, a.toIndex) : a.toIndex;
  const fromName = step.draft.boards[a.fromBoard]!.name;
  const cards = carryToBoard(block, fromName, step.draft.boards[a.toBoard]!.name);
  const index = insertBlocks(toItems, clampIndex(at, toItems.length), cards, a.targetGroupId);
  const focus =
    a.focusMode === 'source'
      ? { boardIndex: a.fromBoard, columnIndex: a.fromColumn, itemIndex: fromItems.length === 0 ? null : Math.min(a.fromIndex, fromItems.length - 1) }
      : { boardIndex: a.toBoard, columnIndex: a.toColumn, itemIndex: index };
  return done({ focus, recordUndo: a.recordUndo !== false });
}

function duplicateItem(step: Step, a: Extract<ItemAction, { type: 'DUPLICATE_ITEM' }>): Outcome {
  const source = step.draft.boards[a.fromBoard]?.columns[a.fromColumn];
  if (!source?.items[a.fromIndex] || !step.draft.boards[a.toBoard]?.columns[a.toColumn]) return refuse(REASON.missing);
  const block = source.items.slice(a.fromIndex, blockEnd(source.items, a.fromIndex));
  const copies = carryToBoard(
    duplicateCards(block, copyOptionsFor(step.draft.boards, step.document.settings.playMode.namespace)),
    step.draft.boards[a.fromBoard]!.name,
    step.draft.boards[a.toBoard]!.name,
  );
  const items = itemsOf(step, a.toBoard, a.toColumn)!;
  const index = insertBlocks(items, clampIndex(a.toIndex, items.length), copies);
  return done({ focus: { boardIndex: a.toBoard, columnIndex: a.toColumn, itemIndex: index } });
}

function reorderItems(step: Step, a: Extract<ItemAction, { type: 'REORDER_ITEMS' }>): Outcome {
  const card = cardAt(step, { boardIndex: a.boardIndex, columnIndex: a.columnIndex, itemIndex: a.fromIndex });
  if (!card) return refuse(REASON.missing);
  const items = itemsOf(step, a.boardIndex, a.columnIndex)!;
  const above = items[a.fromIndex - 1];
  if (card.kind === 'card' && card.groupId === null && a.toIndex === a.fromIndex - 1 && above) {
    const group = above.kind === 'group' ? above.id : above.groupId;
    if (group !== null) {
      // A plain card nudged up directly below a group joins the end of that group.
      items[a.fromIndex] = withGroup(card, group);
      return done({ focus: { boardIndex: a.boardIndex, columnIndex: a.columnIndex, itemIndex: a.fromIndex } });
    }
  }
  const end = blockEnd(items, a.fromIndex);
  const block = items.splice(a.fromIndex, end - a.fromIndex);
  const index = insertBlocks(items, clampIndex(sameColumnIndex(a.fromIndex, block.length, a.toIndex), items.length), block);
  return done({ focus: { boardIndex: a.boardIndex, columnIndex: a.columnIndex, itemIndex: index } });
}

function stepOutOfGroup(step: Step, a: Extract<ItemAction, { type: 'MOVE_GROUPED_CHILD_OUT_OF_GROUP' }>): Outcome {
  const card = cardAt(step, a);
  if (!card || card.groupId === null) return refuse(REASON.missing);
  const items = itemsOf(step, a.boardIndex, a.columnIndex)!;
  const range = groupRange(items, card.groupId);
  if (!range) return refuse(REASON.missing);
  items.splice(a.itemIndex, 1);
  const plain = withGroup(card, null);
  const at = a.direction === 'up' ? range[0] : range[1] - 1;
  items.splice(at, 0, plain);
  return done({ focus: { boardIndex: a.boardIndex, columnIndex: a.columnIndex, itemIndex: at } });
}

function batchMove(step: Step, a: Extract<ItemAction, { type: 'BATCH_MOVE_ITEMS' }>): Outcome {
  const from = step.draft.boards[a.boardIndex]?.columns[a.fromColumnIndex];
  if (!from || !step.draft.boards[a.boardIndex]?.columns[a.toColumnIndex]) return refuse(REASON.missing);
  const ids = new Set(a.itemIds ?? []);
  if (!from.items.some((c) => ids.has(c.id))) return refuse(REASON.missing);
  const taken = takeBlocks(itemsOf(step, a.boardIndex, a.fromColumnIndex)!, ids);
  const items = itemsOf(step, a.boardIndex, a.toColumnIndex)!;
  const index = insertBlocks(items, clampIndex(a.toItemIndex ?? items.length, items.length), taken, a.targetGroupId);
  return done({ focus: { boardIndex: a.boardIndex, columnIndex: a.toColumnIndex, itemIndex: index } });
}

/** The listed cards as blocks (a group card brings its members), in column order, not repeated. */
function selectedBlocks(items: readonly Card[], ids: ReadonlySet<string>): { cards: Card[]; lastEnd: number } {
  const cards: Card[] = [];
  let lastEnd = -1;
  for (let i = 0; i < items.length; ) {
    if (!ids.has(items[i]!.id)) {
      i++;
      continue;
    }
    const end = items[i]!.kind === 'group' ? blockEnd(items, i) : i + 1;
    cards.push(...items.slice(i, end));
    lastEnd = end;
    i = end;
  }
  return { cards, lastEnd };
}

function batchDuplicate(step: Step, a: Extract<ItemAction, { type: 'BATCH_DUPLICATE_ITEMS' }>): Outcome {
  const column = step.draft.boards[a.boardIndex]?.columns[a.columnIndex];
  if (!column) return refuse(REASON.missing);
  const { cards, lastEnd } = selectedBlocks(column.items, new Set(a.itemIds ?? []));
  if (cards.length === 0) return refuse(REASON.missing);
  const copies = duplicateCards(cards, copyOptionsFor(step.draft.boards, step.document.settings.playMode.namespace));
  const items = itemsOf(step, a.boardIndex, a.columnIndex)!;
  const at = a.toItemIndex === undefined || a.toItemIndex === null ? lastEnd : clampIndex(a.toItemIndex, items.length);
  const index = insertBlocks(items, at, copies);
  return done({ focus: { boardIndex: a.boardIndex, columnIndex: a.columnIndex, itemIndex: index } });
}

/**
 * Moves top-level blocks one block up or down: each selected block passes its neighbour when
 * the neighbour is not selected, so adjacent selected blocks move together.
 */
export function shiftBlocks(items: Card[], selected: ReadonlySet<string>, direction: 'up' | 'down'): Card[] | null {
  const blocks = columnBlocks(items).map(([s, e]) => ({ cards: items.slice(s, e), on: selected.has(items[s]!.id) }));
  const order = direction === 'up' ? blocks.map((_, i) => i) : blocks.map((_, i) => blocks.length - 1 - i);
  let moved = false;
  const blocked = new Set<number>();
  for (const i of order) {
    if (!blocks[i]!.on) continue;
    const j = direction === 'up' ? i - 1 : i + 1;
    const neighbour = blocks[j];
    if (!neighbour || neighbour.on || blocked.has(j)) {
      blocked.add(i);
      continue;
    }
    [blocks[i], blocks[j]] = [neighbour, blocks[i]!];
    moved = true;
  }
  return moved ? blocks.flatMap((b) => b.cards) : null;
}

function moveSelectedBlocks(step: Step, a: Extract<ItemAction, { type: 'MOVE_SELECTED_BLOCKS_IN_COLUMN' }>): Outcome {
  const column = step.draft.boards[a.boardIndex]?.columns[a.columnIndex];
  if (!column) return refuse(REASON.missing);
  const ids = new Set((a.itemIds ?? []).filter((id) => column.items.some((c) => c.id === id && c.groupId === null)));
  const next = shiftBlocks(column.items, ids, a.direction);
  if (!next) return refuse();
  const items = itemsOf(step, a.boardIndex, a.columnIndex)!;
  items.splice(0, items.length, ...next);
  return done({ focus: { boardIndex: a.boardIndex, columnIndex: a.columnIndex, itemIndex: items.findIndex((c) => ids.has(c.id)) } });
}

function nest(step: Step, a: Extract<ItemAction, { type: 'NEST_ITEMS_INTO_CARD' }>): Outcome {
  const board = step.draft.boards[a.boardIndex];
  if (!board?.columns[a.fromColumnIndex]) return refuse(REASON.missing);
  const targetColumn = board.columns.findIndex((c) => c.items.some((card) => card.id === a.targetItemId));
  if (targetColumn === -1) return refuse(REASON.missing);
  const target = board.columns[targetColumn]!.items.find((c) => c.id === a.targetItemId)!;
  // Groups do not nest: a member cannot head a group of its own.
  if (target.groupId !== null) return refuse(REASON.invalid);
  const ids = new Set((a.itemIds ?? []).filter((id) => id !== a.targetItemId));
  const chosen = board.columns[a.fromColumnIndex]!.items.filter((c) => ids.has(c.id) && c.kind === 'card');
  if (chosen.length === 0) return refuse(REASON.missing);
  const fromItems = itemsOf(step, a.boardIndex, a.fromColumnIndex)!;
  const chosenIds = new Set(chosen.map((c) => c.id));
  fromItems.splice(0, fromItems.length, ...fromItems.filter((c) => !chosenIds.has(c.id)));
  const items = itemsOf(step, a.boardIndex, targetColumn)!;
  const head = items.findIndex((c) => c.id === target.id);
  if (target.kind !== 'group') items[head] = { ...target, kind: 'group' };
  const [, end] = groupRange(items, target.id)!;
  items.splice(end, 0, ...chosen.map((c) => ({ ...c, groupId: target.id })));
  return done({ focus: { boardIndex: a.boardIndex, columnIndex: targetColumn, itemIndex: head } });
}

function paste(step: Step, a: Extract<ItemAction, { type: 'PASTE_CARDS' }>): Outcome {
  const items = itemsOf(step, a.boardIndex, a.columnIndex);
  if (!items) return refuse(REASON.missing);
  if (!Array.isArray(a.items) || a.items.length === 0) return refuse(REASON.invalid);
  const cards = pastedCards(a.items, step.draft.boards, copyOptionsFor(step.draft.boards, step.document.settings.playMode.namespace));
  const index = insertBlocks(items, clampIndex(a.itemIndex, items.length), cards);
  return done({ focus: { boardIndex: a.boardIndex, columnIndex: a.columnIndex, itemIndex: index } });
}

export function applyMoveAction(step: Step, a: ItemAction): Outcome | null {
  switch (a.type) {
    case 'MOVE_ITEM':
      return moveItem(step, a);
    case 'DUPLICATE_ITEM':
      return duplicateItem(step, a);
    case 'REORDER_ITEMS':
      return reorderItems(step, a);
    case 'MOVE_GROUPED_CHILD_OUT_OF_GROUP':
      return stepOutOfGroup(step, a);
    case 'BATCH_MOVE_ITEMS':
      return batchMove(step, a);
    case 'BATCH_DUPLICATE_ITEMS':
      return batchDuplicate(step, a);
    case 'MOVE_SELECTED_BLOCKS_IN_COLUMN':
      return moveSelectedBlocks(step, a);
    case 'NEST_ITEMS_INTO_CARD':
      return nest(step, a);
    case 'PASTE_CARDS':
      return paste(step, a);
    default:
      return null;
  }
}
