// The window actions cards dispatch. Some belong to parts of the window state that the reducer
// learns from other features (selection, read view); they are sent through here so the one
// place that widens the action type is easy to find.
import type { DocumentWindowAction } from '../document-state';
import type { ViewOptionsAction } from '../view-options/viewOptionsReducer';

interface SelectionTarget {
  boardIndex: number;
  columnIndex: number;
  itemId: string;
}

export type SelectionAction =
  | ({ type: 'SELECT_ITEM' } & SelectionTarget)
  | ({ type: 'ENTER_TOUCH_SELECTION' } & SelectionTarget)
  | ({ type: 'TOGGLE_SELECT_ITEM' } & SelectionTarget)
  | ({ type: 'RANGE_SELECT_ITEM' } & SelectionTarget)
  | { type: 'CLEAR_SELECTION' };

export type CardWindowAction = DocumentWindowAction | ViewOptionsAction | SelectionAction;

export type WindowDispatch = (action: DocumentWindowAction) => void;

export function sendAction(dispatch: WindowDispatch, action: CardWindowAction): void {
  dispatch(action as DocumentWindowAction);
}
