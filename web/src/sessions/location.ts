// Where a window stands, as a session keeps it.
import type { DocumentWindowState } from '../document-state';
import type { SessionLocation } from './types';

export function currentSessionLocation(state: DocumentWindowState): SessionLocation {
  const board = state.boards[state.activeBoard];
  const column = board?.columns[state.focusedColumnIndex];
  const card = state.focusedItemIndex === null ? undefined : column?.items[state.focusedItemIndex];
  return {
    boardIndex: state.activeBoard,
    boardName: board?.name ?? null,
    columnIndex: state.focusedColumnIndex,
    columnName: column?.name ?? null,
    cardIndex: card ? state.focusedItemIndex : null,
    cardText: card?.text ?? null,
    cardId: card?.id ?? null,
  };
}
