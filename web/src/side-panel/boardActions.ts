// What the panel's keys, menus and board-command requests do to a board.
import { dispatchBoard, editingLocked } from '../board/boardDispatch';
import { clearColumnClipboard, readColumnClipboard } from '../board/model/columnClipboard';
import type { CountMode } from '../document';
import type { DocumentSession } from '../document-state';
import { uniqueBoardName, uniqueColumnName } from '../editing/names';
import { translate } from '../i18n';

export const BOARD_PANEL_ADD_REQUEST = 'kanban-board-panel-add-request';
export const BOARD_ACTIVATED_EVENT = 'tessmarch:board-activated';

export function announceBoardActivated(boardId: string): void {
  window.dispatchEvent(new CustomEvent(BOARD_ACTIVATED_EVENT, { detail: { boardId } }));
}

export function duplicateBoard(session: DocumentSession, index: number, below: boolean): void {
  const state = session.getState();
  const board = state.boards[index];
  if (!board || editingLocked(state)) return;
  dispatchBoard(session, { type: 'DUPLICATE_BOARD', index, insertIndex: below ? index + 1 : index, name: uniqueBoardName(state.boards, board.name) });
}

export function moveBoard(session: DocumentSession, index: number, down: boolean): boolean {
  const state = session.getState();
  const to = down ? index + 1 : index - 1;
  if (editingLocked(state) || !state.boards[index] || to < 0 || to >= state.boards.length) return false;
  dispatchBoard(session, { type: 'REORDER_BOARDS', fromIndex: index, toIndex: to });
  return true;
}

export function setBoardIncluded(session: DocumentSession, index: number, field: 'exportIncluded' | 'playIncluded', value: boolean): void {
  if (editingLocked(session.getState())) return;
  dispatchBoard(session, { type: 'UPDATE_BOARD_SETTINGS', boardIndex: index, settings: { [field]: value } });
}

export function setBoardCountMode(session: DocumentSession, index: number, mode: CountMode | null): void {
  if (editingLocked(session.getState())) return;
  dispatchBoard(session, { type: 'UPDATE_BOARD_SETTINGS', boardIndex: index, settings: { boardCountMode: mode } });
}

/** Pastes the column clipboard into the board; answers whether there was a column to paste. */
export function pasteColumnInto(session: DocumentSession, index: number): boolean {
  const state = session.getState();
  const board = state.boards[index];
  const clip = readColumnClipboard();
  if (!board || !clip || editingLocked(state)) return false;
  const cutHere = clip.mode === 'cut' && clip.sourceBoardId === board.id;
  const name = cutHere ? clip.column.name : uniqueColumnName(board, clip.column.name);
  dispatchBoard(session, {
    type: 'PASTE_COLUMN',
    boardIndex: index,
    column: clip.column,
    name,
    sourceWidth: clip.sourceWidth,
    cutSource: clip.mode === 'cut' ? { boardId: clip.sourceBoardId, columnId: clip.sourceColumnId } : null,
    sourceBoardId: clip.sourceBoardId,
  });
  if (clip.mode === 'cut') clearColumnClipboard();
  session.notify(translate('column.toasts.columnPasted'));
  return true;
}
