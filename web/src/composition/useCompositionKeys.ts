// The board's keys that apply inside the one column of a composition: undo and redo, pasting
// cards, Escape, Shift+Up/Down selection, selecting the column's cards and grouping.
import { useEffect, useRef, type RefObject } from 'react';
import { dispatchBoard, editingLocked, type BoardAction } from '../board/boardDispatch';
import { inInlineEditor, inTextEntry } from '../board/boardContext';
import { readSelection } from '../board/model/selection';
import { groupOrUngroup } from '../board/useBoardKeyboard';
import type { DocumentSession } from '../document-state';
import { visibleItemIndices } from '../filter';
import { matchesShortcut } from '../shortcuts';
import { clipboardCardsFor, pasteCardsAction, requestItemPaste } from '../workspace-commands';
import type { ZenPlace } from './zenWorkspace';

export interface CompositionKeyOptions {
  session: DocumentSession;
  place: ZenPlace | null;
  /** The composition's own element: keys count only while focus is inside it or nowhere. */
  root: RefObject<HTMLElement | null>;
  readMode: boolean;
  leaveReadMode: () => void;
  notify: (text: string) => void;
  t: (key: string, values?: Record<string, unknown>) => string;
}

function plain(event: KeyboardEvent): boolean {
  return !event.altKey && !event.ctrlKey && !event.metaKey && !event.shiftKey;
}

export function useCompositionKeys(options: CompositionKeyOptions): void {
  const latest = useRef(options);
  latest.current = options;
  useEffect(() => {
    const onKey = (event: KeyboardEvent) => {
      const { session, place, root, readMode, leaveReadMode, notify, t } = latest.current;
      if (event.defaultPrevented || event.isComposing || !place) return;
      const focus = document.activeElement;
      const here = root.current;
      // A menu, dialog or panel of its own (portalled outside) keeps its keys.
      if (!here || (focus && focus !== document.body && !here.contains(focus))) return;
      const target = event.target instanceof Element ? event.target : null;
      const inText = inTextEntry(focus) || inTextEntry(target);
      const inEditor = inInlineEditor(focus) || inInlineEditor(target);
      const state = session.getState();
      const column = state.boards[place.boardIndex]?.columns[place.columnIndex];
      if (!column) return;
      const dispatch = (action: BoardAction) => dispatchBoard(session, action);
      const take = () => {
        event.preventDefault();
        event.stopPropagation();
      };
      if (matchesShortcut(event, 'undo') || matchesShortcut(event, 'redo')) {
        if (inText || inEditor) return;
        take();
        dispatch({ type: matchesShortcut(event, 'undo') ? 'UNDO' : 'REDO' });
        return;
      }
      const card = state.focusedItemIndex === null ? null : column.items[state.focusedItemIndex] ?? null;
      if (matchesShortcut(event, 'pasteCard') && card && !inText) {
        take();
        const pasted = clipboardCardsFor(state);
        if (pasted.cards.length > 1) {
          const action = pasteCardsAction(state, { boardIndex: place.boardIndex, columnIndex: place.columnIndex, itemIndex: state.focusedItemIndex! + 1 }, pasted);
          if (action) dispatch(action);
        } else requestItemPaste({ itemId: card.id });
        return;
      }
      if (event.key === 'Escape' && plain(event) && !inText) {
        if (readMode) {
          take();
          leaveReadMode();
        } else if (readSelection(state.selection)) {
          take();
          dispatch({ type: 'CLEAR_SELECTION' });
        }
        return;
      }
      if (event.shiftKey && !event.altKey && !event.ctrlKey && !event.metaKey && (event.key === 'ArrowUp' || event.key === 'ArrowDown') && !inText) {
        take();
        dispatch({ type: 'EXTEND_SELECTION_BY_ARROW', direction: event.key === 'ArrowUp' ? 'up' : 'down' });
        return;
      }
      if (matchesShortcut(event, 'selectColumnCards') && !inText) {
        take();
        const ids = visibleItemIndices(column, state.filter, state.filterMode, state.collapsedGroups).map((i) => column.items[i]!.id);
        dispatch({ type: 'SELECT_VISIBLE_ITEMS', boardIndex: place.boardIndex, columnIndex: place.columnIndex, itemIds: ids });
        return;
      }
      if (matchesShortcut(event, 'groupOrUngroup') && !inText) {
        take();
        if (!editingLocked(state)) groupOrUngroup(state, dispatch, notify, t);
      }
    };
    window.addEventListener('keydown', onKey, true);
    return () => window.removeEventListener('keydown', onKey, true);
  }, []);
}
