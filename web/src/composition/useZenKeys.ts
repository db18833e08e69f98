// The arrow keys of global Zen: Left and Right step through the chosen columns, Up and Down
// select the cards of the column shown, unless a text field or a menu has the key.
import { useEffect, useRef, type RefObject } from 'react';
import { focusBoardTarget } from '../board/focusTargets';
import { dialogOrMenuAround } from '../board/boardContext';
import type { DocumentSession, DocumentWindowState } from '../document-state';
import { visibleItemIndices } from '../filter';
import { matchesShortcut } from '../shortcuts';
import { isTextEntryElement } from '../shortcuts/textEntry';
import type { ZenNavigation } from './compositionMenus';
import type { ZenPlace } from './zenWorkspace';

/** The card Up or Down selects in the column shown: the next one the filter lets through, the
 *  first or last when none is selected yet, and the same one at either end. */
export function zenCardAfter(state: DocumentWindowState, place: ZenPlace, direction: 'up' | 'down'): number | null {
  const column = state.boards[place.boardIndex]?.columns[place.columnIndex];
  if (!column) return null;
  const visible = visibleItemIndices(column, state.filter, state.filterMode, state.collapsedGroups);
  if (visible.length === 0) return null;
  const here = state.activeBoard === place.boardIndex && state.focusedColumnIndex === place.columnIndex && state.focusedItemIndex !== null ? visible.indexOf(state.focusedItemIndex) : -1;
  if (here === -1) return direction === 'down' ? visible[0]! : visible[visible.length - 1]!;
  return visible[Math.max(0, Math.min(visible.length - 1, here + (direction === 'down' ? 1 : -1)))]!;
}

/** A dialog or menu holds the focus; the surface that holds the composition itself does not count. */
function inOtherLayer(element: Element | null, root: Element | null): boolean {
  const layer = dialogOrMenuAround(element);
  return !!layer && !(root && layer.contains(root));
}

function plainArrow(event: KeyboardEvent): 'up' | 'down' | null {
  if (event.altKey || event.ctrlKey || event.metaKey || event.shiftKey) return null;
  return event.key === 'ArrowUp' ? 'up' : event.key === 'ArrowDown' ? 'down' : null;
}

export function useZenKeys(zen: ZenNavigation | null, menuOpen: RefObject<boolean>, session: DocumentSession, place: ZenPlace | null, readMode: boolean, root: RefObject<HTMLElement | null>): void {
  const shown = useRef({ place, readMode });
  shown.current = { place, readMode };
  useEffect(() => {
    if (!zen) return;
    const onKey = (event: KeyboardEvent) => {
      if (event.isComposing || menuOpen.current) return;
      const previous = matchesShortcut(event, 'zenPrevious');
      const next = !previous && matchesShortcut(event, 'zenNext');
      const vertical = previous || next ? null : plainArrow(event);
      if (!previous && !next && !vertical) return;
      const active = document.activeElement;
      if (isTextEntryElement(event.target) || isTextEntryElement(active) || inOtherLayer(active, root.current)) return;
      if (vertical) {
        const { place: at, readMode: reading } = shown.current;
        // Read mode shows no cards: the arrows scroll the text as usual. A focused card moves on
        // by its own keys, which also know its Leitner answer.
        if (!at || reading || (event.target instanceof Element && event.target.closest('[data-card-root]'))) return;
        const itemIndex = zenCardAfter(session.getState(), at, vertical);
        if (itemIndex === null) return;
        event.preventDefault();
        event.stopPropagation();
        session.dispatch({ type: 'SET_FOCUS', boardIndex: at.boardIndex, columnIndex: at.columnIndex, itemIndex });
        focusBoardTarget(at.columnIndex, itemIndex);
        return;
      }
      event.preventDefault();
      event.stopPropagation();
      if (previous) zen.previous();
      else zen.next();
    };
    // Capture: the column's own arrow keys would otherwise move focus to a column not shown here.
    window.addEventListener('keydown', onKey, true);
    return () => window.removeEventListener('keydown', onKey, true);
  }, [zen, menuOpen, session, root]);
}
