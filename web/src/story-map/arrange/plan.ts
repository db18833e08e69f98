// Pending moves and hand-arranged orders turned into one batch of document actions, checked by
// running the batch on a copy of the document.
import type { Board, BoardDocument, Card, DocumentSettings } from '../../document';
import { applyDocumentAction, uniqueColumnName, type MapAction } from '../../editing';
import { translate } from '../../i18n';
import { own, ROOT } from '../model/ids';
import type { StoryMapLayout } from '../model/types';
import { arrangedContainers, containerReadingOrder, documentOrder } from './readingOrder';

export const PLAN_ERRORS = {
  identities: 'Structure validation failed: card identities changed.',
  column: 'A column changed. Reconcile the map before applying.',
  looseElement: 'Missing loose-element destination. Drop the element again.',
  looseCard: 'Missing loose-card destination. Drop the card again.',
  board: 'The destination board no longer exists.',
  destination: 'A card has no valid destination.',
  card: 'A card changed before Apply.',
} as const;

export const FALLBACK_BOARD_NAME = 'Unassigned';
export const FALLBACK_COLUMN_NAME = 'Loose Cards';

export interface MapPlan {
  actions: MapAction[];
  descriptions: string[];
  /** The document as it would be after the actions. */
  boards: readonly Board[];
  settings: DocumentSettings;
  error: string | null;
}

class Refused extends Error {}

/** Whether both documents hold the same card ids, each as many times. */
function sameCardIds(before: readonly Board[], after: readonly Board[]): boolean {
  const counts = new Map<string, number>();
  let left = 0;
  for (const b of before) for (const c of b.columns) for (const i of c.items) {
    counts.set(i.id, (counts.get(i.id) ?? 0) + 1);
    left++;
  }
  for (const b of after) for (const c of b.columns) for (const i of c.items) {
    const n = counts.get(i.id);
    if (!n) return false;
    counts.set(i.id, n - 1);
    left--;
  }
  return left === 0;
}

function firstLine(card: Card): string {
  const line = card.text.split('\n').find((l) => l.trim() !== '') ?? '';
  return line.trim().slice(0, 60);
}

function freeBoardName(boards: readonly Board[]): string {
  const names = new Set(boards.map((b) => b.name));
  if (!names.has(FALLBACK_BOARD_NAME)) return FALLBACK_BOARD_NAME;
  for (let n = 2; ; n++) if (!names.has(`${FALLBACK_BOARD_NAME} (${n})`)) return `${FALLBACK_BOARD_NAME} (${n})`;
}

/** Where a card stands in the working document, and the card found there. */
interface ItemPlace {
  b: number;
  c: number;
  i: number;
  card: Card;
}

class Working {
  actions: MapAction[] = [];
  descriptions: string[] = [];
  // Where each column and item stands in `doc`, made again after an action changes it: the plan
  // looks up every card of the map, and most of them stay where they are.
  private columns: Map<string, { b: number; c: number }> | null = null;
  private items: Map<string, ItemPlace> | null = null;
  constructor(public doc: BoardDocument) {}

  run(action: Exclude<MapAction, { type: 'UPDATE_SETTINGS' }>, description?: string): void {
    const before = this.doc;
    const result = applyDocumentAction(this.doc, action);
    if (!result.applied) throw new Refused(PLAN_ERRORS.column);
    this.doc = result.document;
    if (action.type === 'MOVE_ITEM' && this.items) this.indexMoved(before, [action.fromBoard, action.fromColumn], [action.toBoard, action.toColumn]);
    else {
      this.columns = null;
      this.items = null;
    }
    this.actions.push(action);
    if (description && !this.descriptions.includes(description)) this.descriptions.push(description);
  }
  boardIndex(id: string): number {
    return this.doc.boards.findIndex((b) => b.id === id);
  }
  column(id: string): { b: number; c: number } | null {
    if (!this.columns) this.index();
    return this.columns!.get(id) ?? null;
  }
  item(id: string): Readonly<ItemPlace> | null {
    if (!this.items) this.index();
    return this.items!.get(id) ?? null;
  }
  /**
   * After an item moved between (or within) two columns only those columns' items stand
   * elsewhere: their places are looked up again there, not in the whole document. A plan of fifty
   * moves on a large document made its whole index fifty times. Places found again are changed
   * in place, not deleted and made anew: on a large map that churn of the index cost more than
   * the moves themselves. So a place read before an action does not hold after it.
   */
  private indexMoved(before: BoardDocument, ...touched: [number, number][]): void {
    const items = this.items!;
    const inTouched = (at: { b: number; c: number }) => touched.some(([b, c]) => at.b === b && at.c === c);
    // Places in the touched columns are out of date until their ids are found there again.
    const stale = new Set<ItemPlace>();
    for (const [b, c] of touched)
      for (const item of before.boards[b]!.columns[c]!.items) {
        const at = items.get(item.id);
        if (at && inTouched(at)) stale.add(at);
      }
    // An id found again keeps its first place in document order.
    const earlier = (a: ItemPlace, b: number, c: number, i: number) => a.b < b || (a.b === b && (a.c < c || (a.c === c && a.i < i)));
    for (const [b, c] of touched)
      this.doc.boards[b]!.columns[c]!.items.forEach((card, i) => {
        const at = items.get(card.id);
        if (!at) items.set(card.id, { b, c, i, card });
        else if (stale.delete(at) || !earlier(at, b, c, i)) {
          at.b = b;
          at.c = c;
          at.i = i;
          at.card = card;
        }
      });
    for (const at of stale) items.delete(at.card.id);
  }
  /** The first place of each id, as a search in document order finds it. */
  private index(): void {
    this.columns = new Map();
    this.items = new Map();
    this.doc.boards.forEach((board, b) =>
      board.columns.forEach((column, c) => {
        if (!this.columns!.has(column.id)) this.columns!.set(column.id, { b, c });
        column.items.forEach((card, i) => {
          if (!this.items!.has(card.id)) this.items!.set(card.id, { b, c, i, card });
        });
      }),
    );
  }
}

/** Whether anything is pending: an order arranged by hand or a node drawn outside its document parent. */
export function hasPending(layout: StoryMapLayout): boolean {
  if (layout.orderDirty.length > 0) return true;
  return Object.keys(layout.nodes).some((id) => {
    const record = own(layout.identity, id);
    return !!record && record.parentId !== layout.nodes[id]!.parentId;
  });
}

export function planChanges(layout: StoryMapLayout, document: BoardDocument): MapPlan {
  const empty: MapPlan = { actions: [], descriptions: [], boards: document.boards, settings: document.settings, error: null };
  if (!hasPending(layout)) return empty;
  const w = new Working(document);
  try {
    buildPlan(layout, w);
  } catch (error) {
    if (!(error instanceof Refused)) throw error;
    return { ...empty, error: error.message };
  }
  if (!sameCardIds(document.boards, w.doc.boards)) return { ...empty, error: PLAN_ERRORS.identities };
  return { actions: w.actions, descriptions: w.descriptions, boards: w.doc.boards, settings: w.doc.settings, error: null };
}

function buildPlan(layout: StoryMapLayout, w: Working): void {
  const { nodes, identity } = layout;
  const ids = Object.keys(nodes).filter((id) => own(identity, id));
  // Each kind in document order, sorted once: the plan asks for cards in that order twice.
  const byKind = new Map<string, string[]>();
  const ofKind = (kind: string): string[] => {
    let sorted = byKind.get(kind);
    if (!sorted) byKind.set(kind, (sorted = documentOrder(identity, ids.filter((id) => nodes[id]!.kind === kind))));
    return sorted;
  };
  const fallbackBoard = layout.fallbackBoardId;
  const fallbackColumn = layout.fallbackColumnId;
  const archive = new Set(document(w).boards.flatMap((b) => b.columns.filter((c) => c.isArchive).map((c) => c.id)));

  const movedColumns = ofKind('column').filter((id) => id !== fallbackColumn && !archive.has(id) && nodes[id]!.parentId !== identity[id]!.parentId);
  const looseItems = [...ofKind('group'), ...ofKind('card')].filter((id) => nodes[id]!.parentId === null);
  const needBoard = movedColumns.some((id) => nodes[id]!.parentId === null) || looseItems.length > 0;
  const ensureBoard = (): number => {
    if (!fallbackBoard) throw new Refused(PLAN_ERRORS.looseElement);
    let index = w.boardIndex(fallbackBoard);
    if (index < 0) {
      const name = freeBoardName(w.doc.boards);
      w.run({ type: 'ADD_BOARD', id: fallbackBoard, name, columns: [] }, translate('storyMap.plan.createBoard', { name }));
      index = w.boardIndex(fallbackBoard);
    }
    return index;
  };
  if (needBoard) ensureBoard();
  if (looseItems.length > 0) {
    if (!fallbackColumn) throw new Refused(PLAN_ERRORS.looseCard);
    if (!w.column(fallbackColumn)) {
      const b = ensureBoard();
      const name = uniqueColumnName(w.doc.boards[b]!, FALLBACK_COLUMN_NAME);
      w.run({ type: 'ADD_COLUMN', boardIndex: b, id: fallbackColumn, name, insertIndex: 0 }, translate('storyMap.plan.createColumn', { name }));
    }
  }

  for (const id of movedColumns) {
    const target = nodes[id]!.parentId ?? fallbackBoard!;
    const to = w.boardIndex(target);
    const at = w.column(id);
    if (to < 0) throw new Refused(PLAN_ERRORS.board);
    if (!at) throw new Refused(PLAN_ERRORS.column);
    const from = w.doc.boards[at.b]!;
    const column = from.columns[at.c]!;
    const name = uniqueColumnName(w.doc.boards[to]!, column.name);
    const toName = w.doc.boards[to]!.name;
    const renamed = name !== column.name ? translate('storyMap.plan.renamed', { name }) : '';
    w.run(
      { type: 'PASTE_COLUMN', boardIndex: to, column, name, cutSource: { boardId: from.id, columnId: column.id }, sourceBoardId: from.id },
      translate('storyMap.plan.moveColumn', { name: column.name, from: from.name, to: toName }) + renamed,
    );
  }

  // Cards and groups into their drawn containers, at the end.
  const receiving = new Set<string>();
  for (const id of [...ofKind('group'), ...ofKind('card')]) {
    const mapParent = nodes[id]!.parentId ?? fallbackColumn!;
    let columnId = mapParent;
    let groupId: string | null = null;
    const parentNode = own(nodes, mapParent);
    if (parentNode?.kind === 'group') {
      const group = w.item(mapParent);
      if (!group) throw new Refused(PLAN_ERRORS.destination);
      columnId = w.doc.boards[group.b]!.columns[group.c]!.id;
      groupId = mapParent;
    } else if (parentNode && parentNode.kind !== 'column') throw new Refused(PLAN_ERRORS.destination);
    const at = w.item(id);
    const dest = w.column(columnId);
    if (!at) throw new Refused(PLAN_ERRORS.card);
    if (!dest) throw new Refused(PLAN_ERRORS.destination);
    const currentColumn = w.doc.boards[at.b]!.columns[at.c]!;
    if (currentColumn.id === columnId && (at.card.kind === 'group' || (at.card.groupId ?? null) === groupId)) continue;
    receiving.add(columnId);
    if (groupId) receiving.add(groupId);
    const destColumn = w.doc.boards[dest.b]!.columns[dest.c]!;
    w.run(
      { type: 'MOVE_ITEM', fromBoard: at.b, fromColumn: at.c, fromIndex: at.i, toBoard: dest.b, toColumn: dest.c, toIndex: destColumn.items.length, targetGroupId: groupId },
      translate('storyMap.plan.moveCard', { title: firstLine(at.card), from: currentColumn.name, to: destColumn.name }) +
        (groupId ? translate('storyMap.plan.group') : ''),
    );
  }

  const arranged = arrangedContainers(layout);
  for (const key of arranged) receiving.add(key);
  const mapOrder = (container: string, kids: string[]) =>
    receiving.has(container) ? containerReadingOrder(layout, container, kids) : documentOrder(identity, kids);
  // Each container's drawn children, listed once: looking them up per column went through every
  // node of the map for every column.
  const drawnIn = new Map<string | null, string[]>();
  for (const id of ids) {
    const parent = nodes[id]!.parentId;
    const kids = drawnIn.get(parent);
    if (kids) kids.push(id);
    else drawnIn.set(parent, [id]);
  }
  const childrenOf = (parent: string | null) => drawnIn.get(parent) ?? [];
  for (const columnId of ofKind('column')) {
    if (!receiving.has(columnId)) {
      const groups = childrenOf(columnId).filter((id) => nodes[id]!.kind === 'group');
      if (!groups.some((g) => receiving.has(g))) continue;
    }
    const top = childrenOf(columnId).filter((id) => nodes[id]!.kind !== 'column');
    const target: string[] = [];
    for (const id of mapOrder(columnId, top)) {
      target.push(id);
      if (nodes[id]!.kind === 'group') target.push(...mapOrder(id, childrenOf(id)));
    }
    reorderColumn(w, columnId, target);
  }
  for (const boardId of ofKind('board')) {
    if (!arranged.has(boardId)) continue;
    const kids = childrenOf(boardId).filter((id) => nodes[id]!.kind === 'column');
    reorderColumns(w, boardId, containerReadingOrder(layout, boardId, kids));
  }
  if (arranged.has(ROOT)) {
    const boards = childrenOf(null).filter((id) => nodes[id]!.kind === 'board' && id !== fallbackBoard);
    reorderBoards(w, containerReadingOrder(layout, ROOT, boards));
  }
}

function document(w: Working): BoardDocument {
  return w.doc;
}

function reorderColumn(w: Working, columnId: string, target: readonly string[]): void {
  const at = w.column(columnId);
  if (!at) throw new Refused(PLAN_ERRORS.column);
  const description = translate('storyMap.plan.reorderCards', { column: w.doc.boards[at.b]!.columns[at.c]!.name });
  target.forEach((id, index) => {
    const items = w.doc.boards[at.b]!.columns[at.c]!.items;
    const from = items.findIndex((i) => i.id === id);
    if (from < 0 || from === index) return;
    // Within one column an index past the block counts from before the block is taken out.
    let length = 1;
    if (items[from]!.kind === 'group') while (from + length < items.length && items[from + length]!.groupId === id) length++;
    const toIndex = index > from ? index + length - 1 : index;
    w.run(
      { type: 'MOVE_ITEM', fromBoard: at.b, fromColumn: at.c, fromIndex: from, toBoard: at.b, toColumn: at.c, toIndex, targetGroupId: items[from]!.groupId ?? null },
      description,
    );
  });
}

function reorderColumns(w: Working, boardId: string, target: readonly string[]): void {
  const b = w.boardIndex(boardId);
  if (b < 0) throw new Refused(PLAN_ERRORS.board);
  const archive = new Set(w.doc.boards[b]!.columns.filter((c) => c.isArchive).map((c) => c.id));
  const order = target.filter((id) => !archive.has(id));
  order.forEach((id, k) => {
    const columns = w.doc.boards[b]!.columns;
    const index = columns.map((c, i) => (c.isArchive ? -1 : i)).filter((i) => i >= 0)[k];
    const from = columns.findIndex((c) => c.id === id);
    if (index === undefined || from < 0 || from === index) return;
    w.run({ type: 'REORDER_COLUMNS', boardIndex: b, fromIndex: from, toIndex: index }, translate('storyMap.plan.reorderColumns', { board: w.doc.boards[b]!.name }));
  });
}

function reorderBoards(w: Working, target: readonly string[]): void {
  target.forEach((id, index) => {
    const from = w.doc.boards.findIndex((b) => b.id === id);
    if (from < 0 || from === index) return;
    w.run({ type: 'REORDER_BOARDS', fromIndex: from, toIndex: index }, translate('storyMap.plan.reorderBoards'));
  });
}
