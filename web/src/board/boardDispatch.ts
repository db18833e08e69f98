// One dispatch for the board: the window's reducer takes document and window actions; the card
// selection and the read view have reducers of their own over the same window state.
import { useCallback, useEffect } from 'react';
import { useStore } from 'zustand';
import { useDocumentSession, type DocumentSession, type DocumentWindowAction, type DocumentWindowState } from '../document-state';
// The reducer alone: the feature's index brings the read view's rendering, which the window's
// first screen does not need.
import { isViewOptionsAction, viewOptionsReducer, type ViewOptionsAction } from '../view-options/viewOptionsReducer';
import { isSelectionAction, pruneSelection, reduceSelection, type SelectionAction } from './model/selection';

const ROUTED = Symbol('board reducers installed');
type Routed = DocumentSession & { [ROUTED]?: (action: DocumentWindowAction) => void };

export type BoardAction = DocumentWindowAction | SelectionAction | ViewOptionsAction;

function replace(session: DocumentSession, next: DocumentWindowState, prev: DocumentWindowState): void {
  if (next !== prev) session.store.setState(next, true);
}

export function dispatchBoard(session: DocumentSession, action: BoardAction): void {
  const state = session.getState();
  if (isSelectionAction(action)) return replace(session, reduceSelection(state, action), state);
  if (isViewOptionsAction(action)) return applyViewOptions(session, state, action);
  // Only the session the reducers were installed on skips to its original dispatch: a session
  // made from it (the story map's guarded one) inherits the mark but has a dispatch of its own.
  const original = Object.prototype.hasOwnProperty.call(session, ROUTED) ? (session as Routed)[ROUTED]! : session.dispatch;
  original(action as DocumentWindowAction);
}

/**
 * The read view's window-only state is set here; its option changes go through the session as
 * settings updates, so they mark the document dirty, can be undone and reach the auto-save.
 */
function applyViewOptions(session: DocumentSession, state: DocumentWindowState, action: ViewOptionsAction): void {
  const next = viewOptionsReducer(state, action);
  if (next === state) return;
  if (next.readView !== state.readView) session.store.setState({ ...session.getState(), readView: next.readView }, true);
  if (next.settings !== state.settings) session.dispatch({ type: 'UPDATE_SETTINGS', settings: next.settings });
  if (next.boards !== state.boards) {
    next.boards.forEach((board, boardIndex) => {
      if (board.settings !== state.boards[boardIndex]?.settings) session.dispatch({ type: 'UPDATE_BOARD_SETTINGS', boardIndex, settings: board.settings });
    });
  }
}

export interface BoardContext {
  state: DocumentWindowState;
  dispatch: (action: BoardAction) => void;
  session: DocumentSession;
}

export function useBoard(): BoardContext {
  const session = useDocumentSession();
  const state = useStore(session.store);
  // The same function on every render, so the cards it is handed to can skip drawing again.
  const dispatch = useCallback((action: BoardAction) => dispatchBoard(session, action), [session]);
  return { state, session, dispatch };
}


/**
 * Lets every dispatch of the session reach the selection and read-view reducers, so cards that
 * send those actions through the session are heard. Answers the undo of the install.
 */
export function installBoardReducers(session: DocumentSession): () => void {
  const routed = session as Routed;
  if (routed[ROUTED]) return () => undefined;
  const original = session.dispatch;
  routed[ROUTED] = original;
  session.dispatch = (action) => {
    if (isSelectionAction(action) || isViewOptionsAction(action)) dispatchBoard(session, action);
    else original(action);
  };
  return () => {
    session.dispatch = original;
    delete routed[ROUTED];
  };
}

export function useBoardReducers(session: DocumentSession): void {
  useEffect(() => installBoardReducers(session), [session]);
}

/** Drops selected cards that an edit removed, so the selection never names cards that are gone. */
export function useSelectionUpkeep(session: DocumentSession): void {
  useEffect(
    () =>
      session.store.subscribe((next, prev) => {
        if (next.boards === prev.boards || next.selection === null) return;
        const pruned = pruneSelection(next.boards, next.selection);
        if (pruned !== next.selection) session.store.setState({ ...next, selection: pruned }, true);
      }),
    [session],
  );
}

/** Whether editing is refused now: read-only or in file conflict. */
export function editingLocked(state: Pick<DocumentWindowState, 'readOnly' | 'fileConflict'>): boolean {
  return state.readOnly || state.fileConflict !== null;
}
