// Card blocks and groups: a group card heads the cards directly below it that carry its id.
// Groups are flat and contiguous; every change ends with `normalizeItems`.
import type { Card } from '../document';

/** Cards left outside their group lose `groupId`; only group cards keep `collapsed`. */
export function normalizeItems(items: readonly Card[]): Card[] {
  let open: string | null = null;
  let out: Card[] | null = null;
  items.forEach((card, i) => {
    let next = card;
    if (card.kind === 'group') {
      if (card.groupId !== null || (card.collapsed !== undefined && card.collapsed !== true)) {
        next = { ...card, groupId: null };
        if (next.collapsed !== true) delete next.collapsed;
      }
      open = card.id;
    } else {
      const member = card.groupId !== null && card.groupId === open;
      if (!member) open = null;
      if ((card.groupId !== null && !member) || card.collapsed !== undefined) {
        next = { ...card, groupId: member ? card.groupId : null };
        delete next.collapsed;
      }
    }
    if (next !== card) {
      out ??= [...items];
      out[i] = next;
    }
  });
  return out ?? (items as Card[]);
}

/** The end (exclusive) of the block that starts at `index`: a group with its members, or one card. */
export function blockEnd(items: readonly Card[], index: number): number {
  const head = items[index];
  if (head === undefined) return index;
  let end = index + 1;
  if (head.kind === 'group') while (end < items.length && items[end]!.groupId === head.id) end++;
  return end;
}

/** The block a card belongs to when it is addressed as a block: a group card takes its members. */
export function blockAt(items: readonly Card[], index: number): [number, number] {
  return [index, blockEnd(items, index)];
}

/** The group whose member run the position `at` lies inside, if any. */
export function groupAtInsertion(items: readonly Card[], at: number): string | null {
  return items[at]?.groupId ?? null;
}

/** Where a group card inserted at `at` may go: never inside another group's run. */
export function afterMemberRun(items: readonly Card[], at: number): number {
  let i = Math.max(0, Math.min(at, items.length));
  while (i < items.length && items[i]!.groupId !== null) i++;
  return i;
}

/** The index range of a group card and its members, or null. */
export function groupRange(items: readonly Card[], groupId: string): [number, number] | null {
  const head = items.findIndex((c) => c.id === groupId && c.kind === 'group');
  return head === -1 ? null : [head, blockEnd(items, head)];
}

export function withGroup(card: Card, groupId: string | null): Card {
  if (card.kind === 'group') return card;
  return card.groupId === groupId ? card : { ...card, groupId };
}

/**
 * Inserts blocks (cards in order, group cards followed by their members) at `at`. Plain cards
 * join `targetGroupId`, else the group whose run the point is inside; when a group card is among
 * them, everything lands after any member run at the point, since groups never nest.
 * Answers the index of the first inserted card.
 */
export function insertBlocks(items: Card[], at: number, cards: readonly Card[], targetGroupId?: string | null): number {
  if (cards.length === 0) return Math.max(0, Math.min(at, items.length));
  let index = Math.max(0, Math.min(at, items.length));
  const carriesGroup = cards.some((c) => c.kind === 'group');
  if (carriesGroup) {
    index = afterMemberRun(items, index);
    const heads = new Set(cards.filter((c) => c.kind === 'group').map((c) => c.id));
    let open: string | null = null;
    const placed = cards.map((card) => {
      if (card.kind === 'group') {
        open = card.id;
        return card;
      }
      const keep = card.groupId !== null && card.groupId === open && heads.has(card.groupId);
      if (!keep) open = null;
      return withGroup(card, keep ? card.groupId : null);
    });
    items.splice(index, 0, ...placed);
    return index;
  }
  let group = groupAtInsertion(items, index);
  if (targetGroupId) {
    const range = groupRange(items, targetGroupId);
    if (range) {
      group = targetGroupId;
      index = Math.min(Math.max(index, range[0] + 1), range[1]);
    }
  } else if (group === null && cards[0]!.groupId !== null) {
    // A member placed where its own group's run ends stays in that group.
    const own = cards[0]!.groupId;
    const range = groupRange(items, own);
    if (range && index > range[0] && index <= range[1]) group = own;
  }
  items.splice(index, 0, ...cards.map((card) => withGroup(card, group)));
  return index;
}

/** The top-level blocks of a column: [start, end) index pairs. */
export function columnBlocks(items: readonly Card[]): Array<[number, number]> {
  const blocks: Array<[number, number]> = [];
  let i = 0;
  while (i < items.length) {
    const end = items[i]!.kind === 'group' ? blockEnd(items, i) : i + 1;
    blocks.push([i, end]);
    i = end;
  }
  return blocks;
}

/**
 * Takes the cards with the given ids out of the column as blocks: a listed group card brings its
 * members, a listed member alone comes out as a card. Answers the cards in column order.
 */
export function takeBlocks(items: Card[], ids: ReadonlySet<string>): Card[] {
  const taken: Card[] = [];
  const keep: Card[] = [];
  for (let i = 0; i < items.length; ) {
    const card = items[i]!;
    if (ids.has(card.id)) {
      const end = card.kind === 'group' ? blockEnd(items, i) : i + 1;
      taken.push(...items.slice(i, end));
      i = end;
    } else {
      keep.push(card);
      i++;
    }
  }
  items.splice(0, items.length, ...keep);
  return taken;
}

/** Index of the card with the id, adjusted for the cards removed before it. */
export function indexOfId(items: readonly Card[], id: string): number {
  return items.findIndex((c) => c.id === id);
}
