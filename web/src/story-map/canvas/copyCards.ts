// Duplicating and pasting cards on the map: the document gets the new cards in one step, then the
// map draws them where the writer asked (beside the originals, or stacked at a point).
import type { Board, Card } from '../../document';
import type { DocumentSession } from '../../document-state';
import { copyOptionsFor, duplicateCards, pastedCards } from '../../editing/copies';
import type { MapAction } from '../../editing/actions';
import { translate } from '../../i18n';
import { clipboardCardsFor } from '../../workspace-commands';
import { growFrames, makeRoom } from '../arrange/frames';
import { absoluteOf, clampAll, copyNodes } from '../arrange/geometry';
import type { MapNode } from '../model/types';
import type { StoryMapStore } from '../store/storyMapStore';
import { containerAt } from './interaction';

interface Block {
  b: number;
  c: number;
  start: number;
  end: number;
}

function blockEnd(items: readonly Card[], start: number): number {
  if (items[start]!.kind !== 'group') return start + 1;
  let end = start + 1;
  while (end < items.length && items[end]!.groupId === items[start]!.id) end++;
  return end;
}

/** The top-level blocks (a card, or a group with its members) holding the chosen ids, in document order. */
function blocksOf(boards: readonly Board[], ids: ReadonlySet<string>): Block[] {
  const out: Block[] = [];
  boards.forEach((board, b) =>
    board.columns.forEach((column, c) => {
      const items = column.items;
      for (let i = 0; i < items.length; ) {
        const end = blockEnd(items, i);
        // A member chosen without its group is duplicated on its own, inside the same group.
        if (ids.has(items[i]!.id)) out.push({ b, c, start: i, end });
        else for (let m = i + 1; m < end; m++) if (ids.has(items[m]!.id)) out.push({ b, c, start: m, end: m + 1 });
        i = end;
      }
    }),
  );
  return out;
}

export interface CopyPlan {
  actions: MapAction[];
  /** Copy id → the id it copies. */
  sources: Map<string, string>;
  /** Copies that are placed by the offset (the others move with their copied group). */
  placed: string[];
}

/** Each chosen card (with its group's members) copied right after itself. */
export function duplicatePlan(boards: readonly Board[], ids: readonly string[], namespace: string): CopyPlan {
  const blocks = blocksOf(boards, new Set(ids));
  const options = copyOptionsFor(boards, namespace);
  const sources = new Map<string, string>();
  const placed: string[] = [];
  const actions: MapAction[] = [];
  // From the last block back, so earlier insert positions stay valid.
  for (const block of [...blocks].reverse()) {
    const originals = boards[block.b]!.columns[block.c]!.items.slice(block.start, block.end);
    const copies = duplicateCards(originals, options);
    copies.forEach((copy, i) => {
      sources.set(copy.id, originals[i]!.id);
      if (i === 0) placed.push(copy.id);
      actions.push({ type: 'INSERT_ITEM', boardIndex: block.b, columnIndex: block.c, itemIndex: block.end + i, item: copy });
    });
  }
  return { actions, sources, placed: placed.reverse() };
}

export const PASTE_CARD = { width: 290, height: 190 } as const;
export const PASTE_GROUP_WIDTH = 370;
const PASTE_GAP = 40;
const MEMBER_STEP = 230;

/** Where pasted cards are drawn: stacked from 95 above the point, members inside their group. */
export function pastePlacement(cards: readonly Card[], point: { x: number; y: number }): Map<string, { x: number; y: number; width: number; height: number; absolute: boolean }> {
  const out = new Map<string, { x: number; y: number; width: number; height: number; absolute: boolean }>();
  let y = point.y - 95;
  for (let i = 0; i < cards.length; ) {
    const card = cards[i]!;
    const members: Card[] = [];
    let j = i + 1;
    if (card.kind === 'group') while (j < cards.length && cards[j]!.groupId === card.id) members.push(cards[j++]!);
    const width = card.kind === 'group' ? PASTE_GROUP_WIDTH : PASTE_CARD.width;
    const height = card.kind === 'group' ? Math.max(PASTE_CARD.height, 76 + 40 + members.length * MEMBER_STEP) : PASTE_CARD.height;
    out.set(card.id, { x: point.x - width / 2, y, width, height, absolute: true });
    members.forEach((m, index) => out.set(m.id, { x: 40, y: 116 + index * MEMBER_STEP, width: PASTE_CARD.width, height: PASTE_CARD.height, absolute: false }));
    y += height + PASTE_GAP;
    i = j;
  }
  return out;
}

function whenDrawn(store: StoryMapStore, ids: readonly string[], timeoutMs = 5000): Promise<boolean> {
  return new Promise((resolve) => {
    const timer = setTimeout(() => {
      stop();
      resolve(false);
    }, timeoutMs);
    const check = () => {
      const nodes = store.layout?.nodes;
      if (!nodes || !ids.every((id) => nodes[id])) return;
      clearTimeout(timer);
      stop();
      resolve(true);
    };
    const stop = store.subscribe(check);
    check();
  });
}

function send(session: DocumentSession, actions: MapAction[]): boolean {
  const before = session.getState().boards;
  session.dispatch({ type: 'APPLY_MAP_ACTIONS', actions, expectedBoards: before });
  return session.getState().boards !== before;
}

async function place(store: StoryMapStore, ids: readonly string[], at: (node: MapNode, id: string, nodes: Record<string, MapNode>) => Partial<MapNode> | null) {
  if (!(await whenDrawn(store, ids))) return;
  const now = store.layout!;
  const nodes = copyNodes(now.nodes);
  for (const id of ids) {
    const next = at(nodes[id]!, id, nodes);
    if (next) nodes[id] = { ...nodes[id]!, ...next };
  }
  makeRoom(nodes, ids, 'resize');
  growFrames(nodes);
  store.update({ ...now, nodes: clampAll(nodes) }, true);
}

/** Duplicates the chosen cards, the copies drawn at the originals moved by `offset`; answers the copies' ids. */
export async function duplicateOnMap(store: StoryMapStore, session: DocumentSession, ids: readonly string[], offset: { x: number; y: number }): Promise<string[]> {
  const state = session.getState();
  if (!store.layout || state.readOnly || state.fileConflict) return [];
  const plan = duplicatePlan(state.boards, ids, state.settings.playMode.namespace);
  if (plan.actions.length === 0 || !send(session, plan.actions)) return [];
  const before = store.layout;
  const copies = [...plan.sources.keys()];
  const tops = new Set(plan.placed);
  await place(store, copies, (_node, id) => {
    const source = before.nodes[plan.sources.get(id)!];
    if (!source) return null;
    const shift = tops.has(id) ? offset : { x: 0, y: 0 };
    return { x: source.x + shift.x, y: source.y + shift.y, width: source.width, height: source.height };
  });
  return plan.placed;
}

/** Pastes the clipboard's cards into the frame under `point`; answers their ids (none: refused with a notice). */
export async function pasteOnMap(store: StoryMapStore, session: DocumentSession, point: { x: number; y: number }): Promise<string[]> {
  const state = session.getState();
  const layout = store.layout;
  if (!layout || state.readOnly || state.fileConflict) return [];
  const clipboard = clipboardCardsFor(state);
  const known = new Set(state.boards.flatMap((b) => b.columns.flatMap((c) => c.items.map((i) => i.id))));
  if (clipboard.cards.length === 0 || clipboard.cards.some((c) => known.has(c.id))) {
    session.notify(translate('storyMap.canvas.nothingToPaste'));
    return [];
  }
  const cards = clipboard.keepsIds ? clipboard.cards : pastedCards(clipboard.cards, state.boards, copyOptionsFor(state.boards, state.settings.playMode.namespace));
  const target = containerAt(layout, point) ?? state.boards[state.activeBoard]?.columns.find((c) => !c.isArchive)?.id ?? null;
  let where: { b: number; c: number; index: number; group: string | null } | null = null;
  state.boards.forEach((board, b) =>
    board.columns.forEach((column, c) => {
      if (column.id === target) where = { b, c, index: column.items.length, group: null };
      const at = column.items.findIndex((i) => i.id === target && i.kind === 'group');
      if (at >= 0) where = { b, c, index: blockEnd(column.items, at), group: target };
    }),
  );
  const into = where as { b: number; c: number; index: number; group: string | null } | null;
  if (!into) {
    session.notify(translate('storyMap.canvas.noColumn'));
    return [];
  }
  // Cards pasted into a group join it; groups cannot hold groups, so those land in its column.
  const inGroup = into.group !== null && cards.every((c) => c.kind !== 'group');
  const items = cards.map((c) => (inGroup && c.groupId === null ? { ...c, groupId: into.group } : c));
  const index = inGroup ? into.index : state.boards[into.b]!.columns[into.c]!.items.length;
  if (!send(session, items.map((item, i) => ({ type: 'INSERT_ITEM', boardIndex: into.b, columnIndex: into.c, itemIndex: index + i, item })))) return [];
  const spots = pastePlacement(items, point);
  await place(store, items.map((c) => c.id), (node, id, nodes) => {
    const spot = spots.get(id);
    if (!spot) return null;
    const origin = spot.absolute && node.parentId ? absoluteOf(nodes, node.parentId) : { x: 0, y: 0 };
    return { x: spot.x - origin.x, y: spot.y - origin.y, width: spot.width, height: spot.height };
  });
  return items.filter((c) => c.groupId === null || !items.some((g) => g.id === c.groupId)).map((c) => c.id);
}
