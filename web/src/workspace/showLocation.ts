// Showing a place in the open document: a card by its link id, a restore state or a session
// location.
import { linkIdForCard, type Board } from '../document';
import type { DocumentSession, DocumentWindowState } from '../document-state';
import { restoreActions, type SessionLocation } from './restoreLocation';

export interface PlaceRequest {
  linkId?: string;
  restoreState?: unknown;
  location?: unknown;
}

/** Board, column and card of the card with that link id. */
export function findCardByLinkId(boards: readonly Board[], linkId: string) {
  for (let b = 0; b < boards.length; b++) {
    const columns = boards[b]!.columns;
    for (let c = 0; c < columns.length; c++) {
      const items = columns[c]!.items;
      for (let i = 0; i < items.length; i++) if (linkIdForCard(items[i]!) === linkId) return { board: b, column: c, item: i };
    }
  }
  return null;
}

/** Shows the place; answers false only for a link id that names no card. */
export function showPlace(session: DocumentSession, place: PlaceRequest): boolean {
  const boards = session.getState().boards;
  if (place.linkId) {
    const found = findCardByLinkId(boards, place.linkId);
    if (!found) return false;
    session.dispatch({ type: 'SET_ACTIVE_BOARD', index: found.board });
    session.dispatch({ type: 'SET_FOCUS', columnIndex: found.column, itemIndex: found.item });
  } else {
    for (const action of restoreActions(boards, place.restoreState ?? place.location)) session.dispatch(action);
  }
  session.dispatch({ type: 'SET_ACTIVE_PANEL', panel: 'main' });
  return true;
}

