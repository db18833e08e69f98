// The card selection of a window: which cards of one column (or, board-wide, of several) are
// selected, and the actions that change it. Pure: every function answers a new state.
import type { Board, Card, Column } from '../../document';
import type { DocumentWindowState } from '../../document-state';
import { recomputeDocumentSelection, type DocumentSelection } from '../../editing';
import { visibleItemIndices } from '../../filter';

export interface CardSelection {
  boardIndex: number;
  /** The column of `itemIds`; for a board-wide selection the lowest column index. */
  columnIndex: number;
  itemIds: string[];
  anchorItemId: string | null;
  scope: 'column' | 'board';
  /** Board-wide selections: column index to the ids selected there. */
  itemIdsByColumn?: Record<number, string[]>;
  touchMode: boolean;
}

type At = { boardIndex: number; columnIndex: number; itemId: string };

export type SelectionAction =
  | ({ type: 'SELECT_ITEM' } & At)
  | ({ type: 'ENTER_TOUCH_SELECTION' } & At)
  | { type: 'SELECT_VISIBLE_ITEMS'; boardIndex: number; columnIndex: number; itemIds: string[]; scope?: 'column' | 'board' }
  | { type: 'SELECT_VISIBLE_BOARD_ITEMS'; boardIndex: number; itemIdsByColumn: Record<number, string[]> }
  | ({ type: 'TOGGLE_SELECT_ITEM' } & At)
  | ({ type: 'RANGE_SELECT_ITEM' } & At)
  | { type: 'EXTEND_SELECTION_BY_ARROW'; direction: 'up' | 'down' }
  | { type: 'CLEAR_SELECTION' }
  | { type: 'SET_DOCUMENT_SELECTION'; selection: DocumentSelection | null };

export const SELECTION_ACTION_TYPES: ReadonlySet<string> = new Set<SelectionAction['type']>([
  'SELECT_ITEM',
  'ENTER_TOUCH_SELECTION',
  'SELECT_VISIBLE_ITEMS',
  'SELECT_VISIBLE_BOARD_ITEMS',
  'TOGGLE_SELECT_ITEM',
  'RANGE_SELECT_ITEM',
  'EXTEND_SELECTION_BY_ARROW',
  'CLEAR_SELECTION',
  'SET_DOCUMENT_SELECTION',
]);

export function isSelectionAction(action: { type: string }): action is SelectionAction {
  return SELECTION_ACTION_TYPES.has(action.type);
}

type SelectionState = Pick<
  DocumentWindowState,
  | 'boards'
  | 'activeBoard'
  | 'focusedBoardIndex'
  | 'focusedColumnIndex'
  | 'focusedItemIndex'
  | 'lastFocusedItemIdByColumnId'
  | 'selection'
  | 'documentSelection'
  | 'filter'
  | 'filterMode'
  | 'collapsedGroups'
>;

const isIdList = (value: unknown): value is string[] => Array.isArray(value) && value.every((v) => typeof v === 'string');

/** The window's selection when it has the board's shape; anything else counts as none. */
export function readSelection(value: unknown): CardSelection | null {
  if (!value || typeof value !== 'object') return null;
  const s = value as Partial<CardSelection>;
  if (typeof s.boardIndex !== 'number' || typeof s.columnIndex !== 'number' || !isIdList(s.itemIds)) return null;
  if (s.itemIds.length === 0) return null;
  return s as CardSelection;
}

/** Every selected id, over all columns. */
export function selectedIds(selection: CardSelection | null): string[] {
  if (!selection) return [];
  if (selection.scope === 'board' && selection.itemIdsByColumn) return Object.values(selection.itemIdsByColumn).flat();
  return selection.itemIds;
}

export function selectedCount(selection: CardSelection | null): number {
  return selectedIds(selection).length;
}

/** The columns a selection spans. */
export function selectionColumns(selection: CardSelection): number[] {
  if (selection.scope === 'board' && selection.itemIdsByColumn)
    return Object.keys(selection.itemIdsByColumn).map(Number).sort((a, b) => a - b);
  return [selection.columnIndex];
}

export function isMultiColumn(selection: CardSelection | null): boolean {
  return !!selection && selectionColumns(selection).length > 1;
}

/** The ids selected in one column of the selection's board. */
export function idsInColumn(selection: CardSelection | null, columnIndex: number): string[] {
  if (!selection) return [];
  if (selection.scope === 'board' && selection.itemIdsByColumn) return selection.itemIdsByColumn[columnIndex] ?? [];
  return selection.columnIndex === columnIndex ? selection.itemIds : [];
}

function elsewhere(selection: CardSelection | null, boardIndex: number, columnIndex: number): boolean {
  if (!selection) return false;
  if (selection.boardIndex !== boardIndex) return true;
  return selectionColumns(selection).some((c) => c !== columnIndex);
}

/** A card and, for a group card, its members. */
export function blockIds(column: Column, itemId: string): string[] {
  const index = column.items.findIndex((c) => c.id === itemId);
  if (index === -1) return [];
  const card = column.items[index]!;
  const ids = [card.id];
  if (card.kind === 'group') {
    for (let i = index + 1; i < column.items.length && column.items[i]!.groupId === card.id; i++) ids.push(column.items[i]!.id);
  }
  return ids;
}

function inColumnOrder(column: Column, ids: Iterable<string>): string[] {
  const wanted = new Set(ids);
  return column.items.filter((c) => wanted.has(c.id)).map((c) => c.id);
}

function columnOf(state: SelectionState, boardIndex: number, columnIndex: number): Column | undefined {
  return state.boards[boardIndex]?.columns[columnIndex];
}

function single(boardIndex: number, columnIndex: number, ids: string[], anchor: string | null, touchMode: boolean): CardSelection {
  return { boardIndex, columnIndex, itemIds: ids, anchorItemId: anchor, scope: 'column', touchMode };
}

/** The visible cards of a column, in order, as the board shows them. */
export function visibleCards(state: Pick<SelectionState, 'filter' | 'filterMode' | 'collapsedGroups'>, column: Column): Card[] {
  return visibleItemIndices(column, state.filter, state.filterMode, state.collapsedGroups).map((i) => column.items[i]!);
}

function focusedCard(state: SelectionState, boardIndex: number, columnIndex: number): Card | null {
  if (state.activeBoard !== boardIndex || state.focusedColumnIndex !== columnIndex || state.focusedItemIndex === null) return null;
  return columnOf(state, boardIndex, columnIndex)?.items[state.focusedItemIndex] ?? null;
}

function selectBlock(state: SelectionState, a: At, touchMode: boolean): CardSelection | null {
  const column = columnOf(state, a.boardIndex, a.columnIndex);
  if (!column) return null;
  const ids = blockIds(column, a.itemId);
  return ids.length === 0 ? null : single(a.boardIndex, a.columnIndex, ids, a.itemId, touchMode);
}

function toggle(state: SelectionState, current: CardSelection | null, a: At): CardSelection | null {
  const column = columnOf(state, a.boardIndex, a.columnIndex);
  if (!column) return current;
  const block = blockIds(column, a.itemId);
  if (block.length === 0) return current;
  if (elsewhere(current, a.boardIndex, a.columnIndex)) return single(a.boardIndex, a.columnIndex, block, a.itemId, current!.touchMode);
  const set = new Set(current?.itemIds ?? []);
  if (!current) {
    const focused = focusedCard(state, a.boardIndex, a.columnIndex);
    if (focused && focused.id !== a.itemId) for (const id of blockIds(column, focused.id)) set.add(id);
  }
  if (block.every((id) => set.has(id))) for (const id of block) set.delete(id);
  else for (const id of block) set.add(id);
  if (set.size === 0) return null;
  return single(a.boardIndex, a.columnIndex, inColumnOrder(column, set), a.itemId, current?.touchMode ?? false);
}

function range(state: SelectionState, current: CardSelection | null, a: At): CardSelection | null {
  const column = columnOf(state, a.boardIndex, a.columnIndex);
  if (!column || !column.items.some((c) => c.id === a.itemId)) return current;
  if (elsewhere(current, a.boardIndex, a.columnIndex)) return single(a.boardIndex, a.columnIndex, [a.itemId], a.itemId, false);
  const shown = visibleCards(state, column);
  const anchor = current?.anchorItemId ?? focusedCard(state, a.boardIndex, a.columnIndex)?.id ?? null;
  const from = anchor === null ? -1 : shown.findIndex((c) => c.id === anchor);
  const to = shown.findIndex((c) => c.id === a.itemId);
  if (from === -1 || to === -1) return single(a.boardIndex, a.columnIndex, [a.itemId], a.itemId, false);
  const [lo, hi] = from <= to ? [from, to] : [to, from];
  return single(a.boardIndex, a.columnIndex, shown.slice(lo, hi + 1).map((c) => c.id), anchor, false);
}

function visibleSet(state: SelectionState, a: Extract<SelectionAction, { type: 'SELECT_VISIBLE_ITEMS' }>): CardSelection | null {
  const column = columnOf(state, a.boardIndex, a.columnIndex);
  if (!column || !a.itemIds || a.itemIds.length === 0) return null;
  const ids = inColumnOrder(column, a.itemIds);
  if (ids.length === 0) return null;
  return { ...single(a.boardIndex, a.columnIndex, ids, ids[0]!, false), scope: a.scope ?? 'column' };
}

function boardSet(boards: readonly Board[], boardIndex: number, byColumn: Record<number, string[]>): CardSelection | null {
  const board = boards[boardIndex];
  if (!board) return null;
  const kept: Record<number, string[]> = {};
  for (const [key, ids] of Object.entries(byColumn ?? {})) {
    const column = board.columns[Number(key)];
    if (!column || !Array.isArray(ids)) continue;
    const ordered = inColumnOrder(column, ids);
    if (ordered.length > 0) kept[Number(key)] = ordered;
  }
  const columns = Object.keys(kept).map(Number).sort((x, y) => x - y);
  if (columns.length === 0) return null;
  const first = kept[columns[0]!]!;
  return {
    boardIndex,
    columnIndex: columns[0]!,
    itemIds: first,
    anchorItemId: first[0]!,
    scope: 'board',
    itemIdsByColumn: kept,
    touchMode: false,
  };
}

function extend<S extends SelectionState>(state: S, current: CardSelection | null, direction: 'up' | 'down'): S {
  const boardIndex = state.activeBoard;
  const columnIndex = state.focusedColumnIndex;
  const column = columnOf(state, boardIndex, columnIndex);
  const focused = focusedCard(state, boardIndex, columnIndex);
  if (!column || !focused) return state;
  const shown = visibleCards(state, column);
  const at = shown.findIndex((c) => c.id === focused.id);
  const neighbour = at === -1 ? undefined : shown[direction === 'up' ? at - 1 : at + 1];
  if (!neighbour) return state;
  let selection: CardSelection;
  const mine = current && !elsewhere(current, boardIndex, columnIndex) ? current : null;
  if (!mine) {
    selection = single(boardIndex, columnIndex, inColumnOrder(column, [focused.id, neighbour.id]), focused.id, false);
  } else {
    const set = new Set(mine.itemIds);
    // Moving back over the range shrinks it.
    if (set.has(neighbour.id) && set.size > 1) set.delete(focused.id);
    else set.add(neighbour.id);
    selection = { ...mine, itemIds: inColumnOrder(column, set) };
  }
  const itemIndex = column.items.findIndex((c) => c.id === neighbour.id);
  return {
    ...state,
    selection,
    documentSelection: null,
    focusedBoardIndex: boardIndex,
    focusedItemIndex: itemIndex,
    lastFocusedItemIdByColumnId: { ...state.lastFocusedItemIdByColumnId, [column.id]: neighbour.id },
  };
}

/** The card selection that a document selection stands for on the active board. */
export function selectionFromDocument(boards: readonly Board[], activeBoard: number, selection: DocumentSelection | null): CardSelection | null {
  if (!selection || selection.kind !== 'cards') return null;
  const board = boards[activeBoard];
  if (!board) return null;
  const wanted = new Set(selection.ids);
  const byColumn: Record<number, string[]> = {};
  board.columns.forEach((column, i) => {
    const ids = column.items.filter((c) => wanted.has(c.id)).map((c) => c.id);
    if (ids.length > 0) byColumn[i] = ids;
  });
  const columns = Object.keys(byColumn).map(Number);
  if (columns.length === 0) return null;
  const first = byColumn[columns[0]!]!;
  if (columns.length === 1) return single(activeBoard, columns[0]!, first, first[0]!, false);
  return { ...single(activeBoard, columns[0]!, first, first[0]!, false), scope: 'board', itemIdsByColumn: byColumn };
}

function sameSelection(a: CardSelection | null, b: CardSelection | null): boolean {
  return JSON.stringify(a) === JSON.stringify(b);
}

export function reduceSelection<S extends SelectionState>(state: S, action: SelectionAction): S {
  const current = readSelection(state.selection);
  if (action.type === 'EXTEND_SELECTION_BY_ARROW') return extend(state, current, action.direction);
  if (action.type === 'SET_DOCUMENT_SELECTION') {
    const documentSelection = recomputeDocumentSelection(state.boards, action.selection);
    const selection = selectionFromDocument(state.boards, state.activeBoard, documentSelection);
    return { ...state, documentSelection, selection };
  }
  let next: CardSelection | null;
  switch (action.type) {
    case 'SELECT_ITEM':
      next = selectBlock(state, action, false);
      break;
    case 'ENTER_TOUCH_SELECTION':
      next = selectBlock(state, action, true);
      break;
    case 'SELECT_VISIBLE_ITEMS':
      next = visibleSet(state, action);
      break;
    case 'SELECT_VISIBLE_BOARD_ITEMS':
      next = boardSet(state.boards, action.boardIndex, action.itemIdsByColumn);
      break;
    case 'TOGGLE_SELECT_ITEM':
      next = toggle(state, current, action);
      break;
    case 'RANGE_SELECT_ITEM':
      next = range(state, current, action);
      break;
    case 'CLEAR_SELECTION':
      next = null;
      break;
  }
  const changed = !sameSelection(current, next);
  if (!changed && action.type !== 'CLEAR_SELECTION') return state;
  if (!changed && state.documentSelection === null) return state;
  return { ...state, selection: next, documentSelection: null };
}

/**
 * The selection after the boards changed under it: ids that are gone are dropped, and a selection
 * left empty (or whose board is gone) is cleared.
 */
export function pruneSelection(boards: readonly Board[], value: unknown): CardSelection | null {
  const selection = readSelection(value);
  if (!selection) return null;
  const board = boards[selection.boardIndex];
  if (!board) return null;
  if (selection.scope === 'board' && selection.itemIdsByColumn) return boardSet(boards, selection.boardIndex, selection.itemIdsByColumn);
  const column = board.columns[selection.columnIndex];
  if (!column) return null;
  const ids = inColumnOrder(column, selection.itemIds);
  if (ids.length === 0) return null;
  if (ids.length === selection.itemIds.length) return selection;
  const anchorItemId = selection.anchorItemId !== null && ids.includes(selection.anchorItemId) ? selection.anchorItemId : ids[0]!;
  return { ...selection, itemIds: ids, anchorItemId };
}
