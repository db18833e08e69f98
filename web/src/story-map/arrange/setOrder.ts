// "Apply set order to document…": the set's visible cards moved to the end of one column in the
// set's order, unless the move would change more than their order.
import type { Board, BoardDocument, Card } from '../../document';
import { referenceColumnIndex } from '../../board/model/columnFacts';
import { applyMapActions, type MapAction } from '../../editing';
import type { StoryMapLayout } from '../model/types';
import { documentWalk } from '../model/walk';
import { identityRecords } from '../model/fresh';
import { hasPending } from './plan';
import { HEADER, PADDING } from './geometry';
import { growFrames } from './frames';

export const SET_ORDER_ERRORS = {
  pending: 'Apply or discard pending canvas changes before applying a set’s order.',
  empty: 'This set has no visible cards to move.',
  missing: 'This set contains missing card references. Restore or remove those references before applying its order.',
  story:
    'This sequence contains story content or dependencies, or moving it would change story flow or inherited settings. Use the set for reading and playtest entry instead.',
  changed: 'The document or set changed. Review the updated preview before applying.',
} as const;

const STACK_GAP = 32;
const STANDARD_TYPES = new Set(['type/scene', 'type/standard']);
const STORY_CODE = /^```\s*(renpy|python|ink)\b/im;

function storyBound(card: Card, namespace: string): boolean {
  for (const tag of card.tags) {
    const lower = tag.toLowerCase();
    if (lower.startsWith(`${namespace.toLowerCase()}/`) || lower.startsWith('renpy/') || lower.startsWith('ink/')) return true;
    if (lower === 'story' || lower.startsWith('story/') || lower.startsWith('from/') || lower.startsWith('choice/') || lower.startsWith('id/')) return true;
    if (lower.startsWith('type/') && !STANDARD_TYPES.has(lower)) return true;
  }
  return STORY_CODE.test(card.text) || /^\$ /m.test(card.text);
}

export type SetOrderPlan = { ok: true; actions: MapAction[]; cards: string[] } | { ok: false; error: string };

/** Columns a set's order may be applied to: neither archive nor their board's reference column. */
export function setOrderDestinations(boards: readonly Board[]): { boardIndex: number; columnIndex: number; id: string; name: string }[] {
  return boards.flatMap((board, b) => {
    const reference = referenceColumnIndex(board);
    return board.columns.flatMap((c, i) => (c.isArchive || i === reference ? [] : [{ boardIndex: b, columnIndex: i, id: c.id, name: c.name }]));
  });
}

export function planSetOrder(layout: StoryMapLayout, doc: BoardDocument, cards: readonly string[], missing: number, destinationId: string): SetOrderPlan {
  if (hasPending(layout)) return { ok: false, error: SET_ORDER_ERRORS.pending };
  if (missing > 0) return { ok: false, error: SET_ORDER_ERRORS.missing };
  if (cards.length === 0) return { ok: false, error: SET_ORDER_ERRORS.empty };
  const destination = setOrderDestinations(doc.boards).find((d) => d.id === destinationId);
  if (!destination) return { ok: false, error: SET_ORDER_ERRORS.changed };
  const destColumn = doc.boards[destination.boardIndex]!.columns[destination.columnIndex]!;
  const namespace = doc.settings.playMode.namespace;
  for (const id of cards) {
    const at = locate(doc.boards, id);
    if (!at) return { ok: false, error: SET_ORDER_ERRORS.missing };
    const board = doc.boards[at.b]!;
    const column = board.columns[at.c]!;
    const reference = referenceColumnIndex(board);
    if (column.isArchive || at.c === reference || storyBound(at.card, namespace) || at.card.kind === 'group' || at.card.groupId !== null) {
      return { ok: false, error: SET_ORDER_ERRORS.story };
    }
    // Moving must not change whether the card plays or how its text is read.
    if ((column.play ?? null) !== (destColumn.play ?? null) || (board.settings.playIncluded ?? null) !== (doc.boards[destination.boardIndex]!.settings.playIncluded ?? null)) {
      return { ok: false, error: SET_ORDER_ERRORS.story };
    }
    const syntax = (b: Board, name: string) => at.card.syntax ?? b.settings.cardSyntaxColumns?.[name] ?? null;
    if (syntax(board, column.name) !== syntax(doc.boards[destination.boardIndex]!, destColumn.name)) return { ok: false, error: SET_ORDER_ERRORS.story };
  }
  let current = doc;
  const actions: MapAction[] = [];
  for (const id of cards) {
    const at = locate(current.boards, id)!;
    const dest = current.boards[destination.boardIndex]!.columns[destination.columnIndex]!;
    const action: MapAction = {
      type: 'MOVE_ITEM',
      fromBoard: at.b,
      fromColumn: at.c,
      fromIndex: at.i,
      toBoard: destination.boardIndex,
      toColumn: destination.columnIndex,
      toIndex: dest.items.length,
      targetGroupId: null,
    };
    const result = applyMapActions(current, [action], current.boards);
    if (!result.applied && current.boards[destination.boardIndex]!.columns[destination.columnIndex]!.items.at(-1)?.id !== id) {
      return { ok: false, error: SET_ORDER_ERRORS.changed };
    }
    if (result.applied) {
      current = result.document;
      actions.push(action);
    }
  }
  return { ok: true, actions, cards: [...cards] };
}

function locate(boards: readonly Board[], id: string): { b: number; c: number; i: number; card: Card } | null {
  for (let b = 0; b < boards.length; b++)
    for (let c = 0; c < boards[b]!.columns.length; c++) {
      const i = boards[b]!.columns[c]!.items.findIndex((item) => item.id === id);
      if (i >= 0) return { b, c, i, card: boards[b]!.columns[c]!.items[i]! };
    }
  return null;
}

/** The layout once the moves are in: the cards stacked below the column's others, nothing pending. */
export function layoutAfterSetOrder(layout: StoryMapLayout, boards: readonly Board[], cards: readonly string[], destinationId: string): StoryMapLayout {
  const nodes = { ...layout.nodes };
  const moved = new Set(cards);
  const column = nodes[destinationId];
  if (column) {
    const boardId = column.parentId;
    nodes[destinationId] = { ...column, collapsed: false };
    if (boardId && nodes[boardId]) nodes[boardId] = { ...nodes[boardId]!, collapsed: false, hidden: false };
    let y = HEADER;
    for (const id of Object.keys(nodes)) {
      const n = nodes[id]!;
      if (n.parentId === destinationId && !moved.has(id)) y = Math.max(y, n.y + n.height + STACK_GAP);
    }
    for (const id of cards) {
      const n = nodes[id];
      if (!n) continue;
      nodes[id] = { ...n, parentId: destinationId, x: PADDING, y };
      y += n.height + STACK_GAP;
    }
  }
  growFrames(nodes);
  const next: StoryMapLayout = { ...layout, nodes, identity: identityRecords(documentWalk(boards)), orderDirty: [] };
  delete next.fittedOrder;
  return next;
}
