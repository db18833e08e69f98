// The one door from an accepted AI change to the document: one APPLY_MAP_ACTIONS, checked first.
import type { DocumentWindowAction } from '../../document-state/actions';
import { documentWindowReducer } from '../../document-state/reducer';
import type { DocumentWindowState } from '../../document-state/state';
import type { MapAction } from '../../editing';
import { fail } from './failure';
import { assertPersistable } from './roundTrip';

export type DocumentDispatch = (action: DocumentWindowAction) => void;
export type DocumentReducer = (state: DocumentWindowState, action: DocumentWindowAction) => DocumentWindowState;

export const isEditable = (state: Pick<DocumentWindowState, 'readOnly' | 'fileConflict'> | null | undefined): boolean =>
  !!state && !state.readOnly && state.fileConflict === null;

export function applyActions(
  state: DocumentWindowState,
  actions: readonly MapAction[],
  dispatch: DocumentDispatch,
  reducer: DocumentReducer = documentWindowReducer,
): DocumentWindowState {
  if (!isEditable(state)) fail('ai.feedback.notEditable');
  if (actions.length === 0) return state;
  const action: DocumentWindowAction = {
    type: 'APPLY_MAP_ACTIONS',
    expectedBoards: state.boards,
    expectedSettings: state.settings,
    actions: [...actions],
  };
  const next = reducer(state, action);
  if (next === state) fail('ai.feedback.invalidProposal');
  assertPersistable(next.boards, next.settings, next.fileOpen);
  dispatch(action);
  return next;
}
