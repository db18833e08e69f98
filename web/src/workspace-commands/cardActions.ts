// Cut, paste and batch property edits of cards as single reducer actions.
import type { Board, Card } from '../document';
import { handleDocumentKey, handlePath } from '../document-handle';
import type { DocumentWindowState } from '../document-state';
import type { CardPatch, DocumentEditAction, ItemEdit, MapAction } from '../editing';
import { copyCardsToClipboard, readCardClipboard, type ClipboardCards } from './cardClipboard';

type Editable = Pick<DocumentWindowState, 'boards' | 'readOnly' | 'fileConflict' | 'documentHandle'>;

export function editingRefused(state: Pick<DocumentWindowState, 'readOnly' | 'fileConflict'>): boolean {
  return state.readOnly || state.fileConflict !== null;
}

/** The cards to copy for a set of ids, in document order; a group card brings its members. */
export function cardsForCopy(board: Board | undefined, itemIds: Iterable<string>): Card[] {
  if (!board) return [];
  const ids = new Set(itemIds);
  const out: Card[] = [];
  for (const column of board.columns) {
    for (const card of column.items) {
      const headSelected = card.groupId !== null && ids.has(card.groupId);
      if (ids.has(card.id) || headSelected) out.push(card);
    }
  }
  return out;
}

/** Copies the cards to the card clipboard; false when the clipboard could not be written. */
export function copySelectedCards(state: Editable, boardIndex: number, itemIds: Iterable<string>, storage?: Storage): boolean {
  const cards = cardsForCopy(state.boards[boardIndex], itemIds);
  return copyCardsToClipboard(cards, null, { sourcePath: handlePath(state.documentHandle) || null, storage });
}

/**
 * Writes the cards to the clipboard as cut from this document, and answers the one action that
 * deletes them. None while editing is refused or when the clipboard could not be written.
 */
export function cutSelectedCards(
  state: Editable,
  boardIndex: number,
  itemIds: Iterable<string>,
  storage?: Storage,
): Extract<DocumentEditAction, { type: 'APPLY_MAP_ACTIONS' }> | null {
  if (editingRefused(state)) return null;
  const board = state.boards[boardIndex];
  const ids = new Set(itemIds);
  const cards = cardsForCopy(board, ids);
  if (!board || cards.length === 0) return null;
  const key = handleDocumentKey(state.documentHandle);
  if (!copyCardsToClipboard(cards, key || null, { sourcePath: handlePath(state.documentHandle) || null, storage })) return null;
  const deletes: MapAction[] = [];
  board.columns.forEach((column, columnIndex) => {
    column.items.forEach((card, itemIndex) => {
      if (!ids.has(card.id)) return;
      // A selected group card deletes its members with it.
      if (card.groupId !== null && ids.has(card.groupId)) return;
      deletes.push({ type: 'DELETE_ITEM', boardIndex, columnIndex, itemIndex });
    });
  });
  // From the end, so the positions of the cards still to delete do not shift.
  deletes.reverse();
  return { type: 'APPLY_MAP_ACTIONS', actions: deletes, expectedBoards: state.boards };
}

/** One batch edit of the same fields on every listed card of the board. */
export function batchEditCards(
  state: Editable,
  boardIndex: number,
  itemIds: Iterable<string>,
  fields: CardPatch,
): Extract<DocumentEditAction, { type: 'BATCH_EDIT_ITEMS' }> | null {
  if (editingRefused(state)) return null;
  const board = state.boards[boardIndex];
  if (!board) return null;
  const ids = new Set(itemIds);
  const edits: ItemEdit[] = [];
  board.columns.forEach((column, columnIndex) => {
    column.items.forEach((card, itemIndex) => {
      if (!ids.has(card.id)) return;
      edits.push({ columnIndex, itemIndex, item: { collapsed: card.collapsed, contentCollapsed: card.contentCollapsed, ...fields } });
    });
  });
  return edits.length === 0 ? null : { type: 'BATCH_EDIT_ITEMS', boardIndex, edits };
}

export function documentCardIds(boards: readonly Board[]): Set<string> {
  const ids = new Set<string>();
  for (const board of boards) for (const column of board.columns) for (const card of column.items) ids.add(card.id);
  return ids;
}

/** The clipboard's cards as this document reads them. */
export function clipboardCardsFor(state: Editable, storage?: Storage): ClipboardCards {
  return readCardClipboard(handleDocumentKey(state.documentHandle) || null, documentCardIds(state.boards), {
    documentPath: handlePath(state.documentHandle) || null,
    storage,
  });
}

/**
 * The action that inserts clipboard cards at a position. Cards that keep their ids go in one by
 * one as a single step, since a plain paste always gives new ids.
 */
export function pasteCardsAction(
  state: Editable,
  position: { boardIndex: number; columnIndex: number; itemIndex: number },
  pasted: ClipboardCards,
): DocumentEditAction | null {
  if (editingRefused(state) || pasted.cards.length === 0) return null;
  if (!pasted.keepsIds) return { type: 'PASTE_CARDS', ...position, items: pasted.cards };
  const actions: MapAction[] = pasted.cards.map((item, i) => ({ type: 'INSERT_ITEM', ...position, itemIndex: position.itemIndex + i, item }));
  return { type: 'APPLY_MAP_ACTIONS', actions, expectedBoards: state.boards };
}
