// Card actions that change cards where they are: add, insert, edit, comments, flags, split,
// merge and delete.
import { parseCardText, type Card } from '../document';
import type { CardPatch, ItemAction, ItemPosition } from './actions';
import { cleanCard, mergeCard, newCard } from './cards';
import { allCardIds, findCard } from './draft';
import { blockEnd, insertBlocks } from './groups';
import type { ChangedCard } from './playTags';
import { clampIndex, deepEqual, done, refuse, REASON, type Outcome, type Step } from './step';

export function cardAt(step: Step, p: ItemPosition): Card | undefined {
  return step.draft.boards[p.boardIndex]?.columns[p.columnIndex]?.items[p.itemIndex];
}

/** The column's item list, copied for changing. */
export function itemsOf(step: Step, boardIndex: number, columnIndex: number): Card[] | undefined {
  return step.draft.column(boardIndex, columnIndex)?.items;
}

function focusOn(p: ItemPosition) {
  return { focus: { boardIndex: p.boardIndex, columnIndex: p.columnIndex, itemIndex: p.itemIndex } };
}

/** Replaces cards in place through `change`; answers the cards that changed. */
function changeCards(step: Step, boardIndex: number, columnIndex: number, ids: ReadonlySet<string> | null, change: (card: Card) => Card): ChangedCard[] {
  const source = step.draft.boards[boardIndex]?.columns[columnIndex];
  if (!source) return [];
  const changed: ChangedCard[] = [];
  const updates = new Map<number, Card>();
  source.items.forEach((card, i) => {
    if (ids && !ids.has(card.id)) return;
    const next = change(card);
    if (!deepEqual(next, card)) {
      updates.set(i, next);
      changed.push({ previous: card, next });
    }
  });
  if (updates.size === 0) return [];
  const items = itemsOf(step, boardIndex, columnIndex)!;
  for (const [i, card] of updates) items[i] = card;
  return changed;
}

function editOne(step: Step, p: ItemPosition, patch: CardPatch): Outcome {
  if (!cardAt(step, p)) return refuse(REASON.missing);
  const ids = new Set([cardAt(step, p)!.id]);
  const changedCards = changeCards(step, p.boardIndex, p.columnIndex, ids, (card) => mergeCard(card, patch ?? {}));
  return changedCards.length === 0 ? refuse() : done({ ...focusOn(p), changedCards });
}

function setComment(step: Step, cardId: string, comment: string, lineIndex: number | null | undefined): Outcome {
  const found = findCard(step.draft.boards, cardId);
  if (!found) return refuse(REASON.missing);
  // The file keeps comments without trailing whitespace; storing the same keeps a save round-trip exact.
  const text = typeof comment === 'string' ? comment.replace(/\r\n?/g, '\n').trimEnd() : '';
  const online = lineIndex !== undefined && lineIndex !== null;
  if (online && (!Number.isInteger(lineIndex) || lineIndex < 0)) return refuse(REASON.invalid);
  const changed = changeCards(step, found.boardIndex, found.columnIndex, new Set([cardId]), (card) => {
    const next = { ...card };
    if (online) {
      const lines = { ...(card.lineComments ?? {}) };
      if (text.trim() === '') delete lines[lineIndex];
      else lines[lineIndex] = text;
      next.lineComments = lines;
    } else {
      next.comment = text;
    }
    return cleanCard(next);
  });
  return changed.length === 0 ? refuse() : done({ focus: { boardIndex: found.boardIndex, columnIndex: found.columnIndex, itemIndex: found.itemIndex } });
}

function split(step: Step, a: Extract<ItemAction, { type: 'SPLIT_ITEM' }>): Outcome {
  const current = cardAt(step, a);
  if (!current) return refuse(REASON.missing);
  const items = itemsOf(step, a.boardIndex, a.columnIndex)!;
  const updated = mergeCard(current, a.currentItem ?? {});
  items[a.itemIndex] = updated;
  const taken = allCardIds(step.draft.boards);
  const id = a.insertedItemId && !taken.has(a.insertedItemId) ? a.insertedItemId : undefined;
  const group = current.kind === 'group' ? current.id : current.groupId;
  const inserted = { ...newCard({ ...(a.insertedItem ?? {}), kind: 'card' }, id), groupId: group };
  let at = a.itemIndex + 1;
  const after = a.afterItemId ? items.findIndex((c) => c.id === a.afterItemId) : -1;
  if (after > a.itemIndex) at = after + 1;
  const index = insertBlocks(items, at, [inserted], group);
  const changedCards = [{ previous: current, next: updated }, { previous: null, next: items[index]! }];
  return done({ focus: { boardIndex: a.boardIndex, columnIndex: a.columnIndex, itemIndex: index }, changedCards });
}

function merge(step: Step, a: Extract<ItemAction, { type: 'MERGE_SELECTED_ITEMS' }>): Outcome {
  const column = step.draft.boards[a.boardIndex]?.columns[a.columnIndex];
  if (!column) return refuse(REASON.missing);
  const selected = new Set(a.itemIds ?? []);
  const inColumn = column.items.filter((c) => selected.has(c.id));
  if (inColumn.length < 2) return refuse(REASON.invalid);
  const byId = new Map(inColumn.map((c) => [c.id, c]));
  const ordered: Card[] = [];
  for (const id of a.orderedItemIds ?? []) {
    const card = byId.get(id);
    if (card && !ordered.includes(card)) ordered.push(card);
  }
  for (const card of inColumn) if (!ordered.includes(card)) ordered.push(card);
  const first = inColumn[0]!;
  const text = ordered.map((c) => c.text.trimEnd()).filter((t) => t.trim() !== '').join('\n\n');
  const tags = [...new Set(ordered.flatMap((c) => c.tags))];
  const merged = cleanCard({ ...first, text, tags, linkId: first.linkId ?? ordered.find((c) => c.linkId)?.linkId });
  const items = itemsOf(step, a.boardIndex, a.columnIndex)!;
  const kept = items.filter((c) => c === first || !selected.has(c.id));
  kept[kept.indexOf(first)] = merged;
  items.splice(0, items.length, ...kept);
  return done({
    focus: { boardIndex: a.boardIndex, columnIndex: a.columnIndex, itemIndex: items.indexOf(merged) },
    changedCards: [{ previous: first, next: merged }],
  });
}

function removeBlock(step: Step, p: ItemPosition): Outcome {
  if (!cardAt(step, p)) return refuse(REASON.missing);
  const items = itemsOf(step, p.boardIndex, p.columnIndex)!;
  items.splice(p.itemIndex, blockEnd(items, p.itemIndex) - p.itemIndex);
  const itemIndex = items.length === 0 ? null : Math.min(p.itemIndex, items.length - 1);
  return done({ focus: { boardIndex: p.boardIndex, columnIndex: p.columnIndex, itemIndex } });
}

function removeListed(step: Step, boardIndex: number, columnIndex: number, ids: readonly string[], keepGroups: boolean): Outcome {
  const column = step.draft.boards[boardIndex]?.columns[columnIndex];
  if (!column) return refuse(REASON.missing);
  const listed = new Set(ids ?? []);
  const gone = (c: Card) => listed.has(c.id) && !(keepGroups && c.kind === 'group');
  if (!column.items.some(gone)) return refuse();
  const first = column.items.findIndex(gone);
  const items = itemsOf(step, boardIndex, columnIndex)!;
  items.splice(0, items.length, ...items.filter((c) => !gone(c)));
  const itemIndex = items.length === 0 ? null : Math.min(first, items.length - 1);
  return done({ focus: { boardIndex, columnIndex, itemIndex } });
}

export function applyCardChange(step: Step, a: ItemAction): Outcome | null {
  const s = step.document.settings;
  switch (a.type) {
    case 'ADD_ITEM': {
      const items = itemsOf(step, a.boardIndex, a.columnIndex);
      if (!items) return refuse(REASON.missing);
      const card = newCard(parseCardText(typeof a.text === 'string' ? a.text : '', s.dateTimeFormat, s.playMode.namespace));
      const index = insertBlocks(items, a.position === 'top' ? 0 : items.length, [card]);
      return done({ focus: { boardIndex: a.boardIndex, columnIndex: a.columnIndex, itemIndex: index } });
    }
    case 'INSERT_ITEM': {
      const items = itemsOf(step, a.boardIndex, a.columnIndex);
      if (!items || !a.item) return refuse(REASON.missing);
      // Ids must stay unique: a prepared card whose id is taken gets a new one.
      const card = cleanCard(allCardIds(step.draft.boards).has(a.item.id) || !a.item.id ? { ...a.item, id: newCard().id } : a.item);
      const index = insertBlocks(items, clampIndex(a.itemIndex, items.length), [card]);
      return done({ focus: { boardIndex: a.boardIndex, columnIndex: a.columnIndex, itemIndex: index }, changedCards: [{ previous: null, next: items[index]! }] });
    }
    case 'EDIT_ITEM':
      return editOne(step, a, a.item);
    case 'BATCH_EDIT_ITEMS': {
      const changedCards: ChangedCard[] = [];
      for (const edit of a.edits ?? []) {
        const card = cardAt(step, { boardIndex: a.boardIndex, columnIndex: edit.columnIndex, itemIndex: edit.itemIndex });
        if (!card) continue;
        changedCards.push(...changeCards(step, a.boardIndex, edit.columnIndex, new Set([card.id]), (c) => mergeCard(c, edit.item ?? {})));
      }
      return changedCards.length === 0 ? refuse() : done({ changedCards });
    }
    case 'REPLACE_CARD_CONTENT': {
      if (a.expectedBoards !== step.document.boards) return refuse(REASON.changed);
      const changedCards: ChangedCard[] = [];
      for (const edit of a.edits ?? []) {
        const found = findCard(step.draft.boards, edit.itemId);
        if (!found || typeof edit.text !== 'string') continue;
        const patch: CardPatch = edit.tags ? { text: edit.text, tags: edit.tags } : { text: edit.text };
        changedCards.push(...changeCards(step, found.boardIndex, found.columnIndex, new Set([edit.itemId]), (c) => mergeCard(c, patch)));
      }
      return changedCards.length === 0 ? refuse() : done({ changedCards });
    }
    case 'SET_ITEM_COMMENT':
      return setComment(step, a.cardId, a.comment, a.lineIndex);
    case 'SET_ITEM_TINT':
      return editOne(step, a, { tint: a.tint ?? undefined });
    case 'SET_ITEM_BLUR':
      return editOne(step, a, { blur: a.blur ?? undefined });
    case 'SET_ITEM_CONTENT_COLLAPSED':
      return editOne(step, a, { contentCollapsed: a.collapsed ? true : undefined });
    case 'BATCH_SET_ITEM_TINT':
    case 'BATCH_SET_ITEM_BLUR':
    case 'BATCH_SET_ITEM_CONTENT_COLLAPSED': {
      if (!step.draft.boards[a.boardIndex]?.columns[a.columnIndex]) return refuse(REASON.missing);
      const patch: CardPatch =
        a.type === 'BATCH_SET_ITEM_TINT'
          ? { tint: a.tint ?? undefined }
          : a.type === 'BATCH_SET_ITEM_BLUR'
            ? { blur: a.blur ?? undefined }
            : { contentCollapsed: a.collapsed ? true : undefined };
      const changed = changeCards(step, a.boardIndex, a.columnIndex, new Set(a.itemIds ?? []), (c) => mergeCard(c, patch));
      return changed.length === 0 ? refuse() : done();
    }
    case 'SPLIT_ITEM':
      return split(step, a);
    case 'MERGE_SELECTED_ITEMS':
      return merge(step, a);
    case 'DELETE_ITEM':
      return removeBlock(step, a);
    case 'BATCH_DELETE_ITEMS':
      return removeListed(step, a.boardIndex, a.columnIndex, a.itemIds, true);
    default:
      return null;
  }
}
