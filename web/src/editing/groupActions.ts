// Group actions: create, group a selection, add and remove members, ungroup, collapse.
import type { GroupAction } from './actions';
import { newGroupCard } from './cards';
import { findCard } from './draft';
import { groupRange, insertBlocks, withGroup } from './groups';
import { cardAt, itemsOf } from './itemActions';
import { done, refuse, REASON, type Outcome, type Step } from './step';

function createGroup(step: Step, a: Extract<GroupAction, { type: 'CREATE_GROUP' }>): Outcome {
  const card = cardAt(step, a);
  if (!card) return refuse(REASON.missing);
  // Groups do not nest: only a top-level plain card can start one.
  if (card.kind === 'group' || card.groupId !== null) return refuse(REASON.invalid);
  const items = itemsOf(step, a.boardIndex, a.columnIndex)!;
  const group = newGroupCard();
  items.splice(a.itemIndex, 1, group, withGroup(card, group.id));
  return done({ focus: { boardIndex: a.boardIndex, columnIndex: a.columnIndex, itemIndex: a.itemIndex } });
}

function groupSelected(step: Step, a: Extract<GroupAction, { type: 'GROUP_SELECTED_ITEMS' }>): Outcome {
  const column = step.draft.boards[a.boardIndex]?.columns[a.columnIndex];
  if (!column) return refuse(REASON.missing);
  const ids = new Set(a.itemIds ?? []);
  const chosen = column.items.filter((c) => ids.has(c.id) && c.kind === 'card');
  if (chosen.length === 0) return refuse(REASON.missing);
  const items = itemsOf(step, a.boardIndex, a.columnIndex)!;
  const firstAt = items.indexOf(chosen[0]!);
  const chosenSet = new Set(chosen);
  const before = items.slice(0, firstAt).filter((c) => !chosenSet.has(c)).length;
  items.splice(0, items.length, ...items.filter((c) => !chosenSet.has(c)));
  const group = newGroupCard();
  const index = insertBlocks(items, before, [group, ...chosen.map((c) => ({ ...c, groupId: group.id }))]);
  return done({ focus: { boardIndex: a.boardIndex, columnIndex: a.columnIndex, itemIndex: index } });
}

function addToGroup(step: Step, a: Extract<GroupAction, { type: 'ADD_ITEM_TO_GROUP' }>): Outcome {
  const card = cardAt(step, a);
  const group = cardAt(step, { ...a, itemIndex: a.groupIndex });
  if (!card || !group || group.kind !== 'group' || card.kind !== 'card') return refuse(REASON.missing);
  if (card.groupId === group.id) return refuse();
  const items = itemsOf(step, a.boardIndex, a.columnIndex)!;
  items.splice(a.itemIndex, 1);
  const [, end] = groupRange(items, group.id)!;
  items.splice(end, 0, withGroup(card, group.id));
  return done({ focus: { boardIndex: a.boardIndex, columnIndex: a.columnIndex, itemIndex: end } });
}

function removeFromGroup(step: Step, a: Extract<GroupAction, { type: 'REMOVE_ITEM_FROM_GROUP' }>): Outcome {
  const card = cardAt(step, a);
  if (!card || card.groupId === null) return refuse(REASON.missing);
  const items = itemsOf(step, a.boardIndex, a.columnIndex)!;
  items.splice(a.itemIndex, 1);
  const range = groupRange(items, card.groupId);
  const at = range ? range[1] : a.itemIndex;
  items.splice(at, 0, withGroup(card, null));
  return done({ focus: { boardIndex: a.boardIndex, columnIndex: a.columnIndex, itemIndex: at } });
}

function ungroup(step: Step, a: Extract<GroupAction, { type: 'UNGROUP_ITEM' }>): Outcome {
  const card = cardAt(step, a);
  if (!card || card.kind !== 'group') return refuse(REASON.missing);
  const items = itemsOf(step, a.boardIndex, a.columnIndex)!;
  const [start, end] = groupRange(items, card.id)!;
  const members = items.slice(start + 1, end).map((c) => withGroup(c, null));
  items.splice(start, end - start, ...members);
  const itemIndex = items.length === 0 ? null : Math.min(start, items.length - 1);
  return done({ focus: { boardIndex: a.boardIndex, columnIndex: a.columnIndex, itemIndex } });
}

function toggleCollapse(step: Step, groupId: string): Outcome {
  const found = findCard(step.draft.boards, groupId);
  if (!found || found.card.kind !== 'group') return refuse(REASON.missing);
  const items = itemsOf(step, found.boardIndex, found.columnIndex)!;
  const next = { ...found.card };
  if (next.collapsed === true) delete next.collapsed;
  else next.collapsed = true;
  items[found.itemIndex] = next;
  return done();
}

export function applyGroupAction(step: Step, a: GroupAction): Outcome {
  switch (a.type) {
    case 'CREATE_GROUP':
      return createGroup(step, a);
    case 'GROUP_SELECTED_ITEMS':
      return groupSelected(step, a);
    case 'ADD_ITEM_TO_GROUP':
      return addToGroup(step, a);
    case 'REMOVE_ITEM_FROM_GROUP':
      return removeFromGroup(step, a);
    case 'UNGROUP_ITEM':
      return ungroup(step, a);
    case 'TOGGLE_GROUP_COLLAPSE':
      return toggleCollapse(step, a.groupId);
  }
}
