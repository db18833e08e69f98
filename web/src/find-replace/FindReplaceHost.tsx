// The board view's find and replace: opened by its shortcut or `open-find-replace` while a
// document is shown and no surface or dialog is in front; it searches the active board and
// reveals each current match on the board. While the story map is shown, its scope and reveal
// take their place.
import { useCallback, useEffect, useRef, useState } from 'react';
import { useStore } from 'zustand';
import { dispatchBoard, editingLocked, type BoardAction } from '../board/boardDispatch';
import { modalOpen } from '../board/boardContext';
import { handlePath } from '../document-handle';
import { useDocumentSession } from '../document-state';
import { revealCard } from '../reveal';
import { matchesShortcut } from '../shortcuts';
import { commitOpenCardEditors } from '../workspace-commands';
import { FindReplacePanel } from './FindReplacePanel';
import type { FindMatch } from './matches';
import { mapFindScope } from './mapFindScope';

export const OPEN_FIND_REPLACE_EVENT = 'open-find-replace';

export function openFindReplace(): void {
  window.dispatchEvent(new CustomEvent(OPEN_FIND_REPLACE_EVENT));
}

/** The source line of a match in its card text, for revealing the place inside the card. */
function lineAt(text: string, offset: number): { start: number; raw: string } {
  const start = text.lastIndexOf('\n', offset - 1) + 1;
  const end = text.indexOf('\n', offset);
  return { start, raw: text.slice(start, end < 0 ? text.length : end) };
}

export function FindReplaceHost() {
  const session = useDocumentSession();
  const state = useStore(session.store);
  const mapScope = useStore(mapFindScope, (s) => s.scope);
  const [open, setOpen] = useState(false);
  const [focusRequest, setFocusRequest] = useState(0);
  const returnTo = useRef<Element | null>(null);
  const openRef = useRef(open);
  openRef.current = open;
  const hasDocument = state.documentHandle !== null && state.boards.length > 0;

  const show = useCallback(() => {
    if (!hasDocument || modalOpen()) return;
    if (openRef.current) {
      setFocusRequest((n) => n + 1);
      return;
    }
    commitOpenCardEditors();
    const active = document.activeElement;
    returnTo.current = active && !active.closest('[data-find-replace]') ? active : null;
    setOpen(true);
  }, [hasDocument]);

  useEffect(() => {
    const onKey = (event: KeyboardEvent) => {
      if (event.isComposing || !matchesShortcut(event, 'openFindReplace')) return;
      if (!hasDocument || (modalOpen() && !openRef.current)) return;
      event.preventDefault();
      event.stopPropagation();
      show();
    };
    window.addEventListener('keydown', onKey, true);
    window.addEventListener(OPEN_FIND_REPLACE_EVENT, show);
    return () => {
      window.removeEventListener('keydown', onKey, true);
      window.removeEventListener(OPEN_FIND_REPLACE_EVENT, show);
    };
  }, [show, hasDocument]);

  const dispatch = useCallback((action: BoardAction) => dispatchBoard(session, action), [session]);
  const reveal = useCallback(
    (match: FindMatch) => {
      const now = session.getState();
      const anchor = match.kind === 'text' ? { ...lineAt(match.text, match.start), text: match.text } : undefined;
      revealCard(now, dispatch, match.itemId, anchor && { start: anchor.start, raw: anchor.raw, text: anchor.text });
    },
    [session, dispatch],
  );

  const close = () => {
    setOpen(false);
    const back = returnTo.current;
    requestAnimationFrame(() => {
      if (back instanceof HTMLElement && back.isConnected) back.focus({ preventScroll: true });
      else document.querySelector<HTMLElement>('[data-board-column] [data-focused="true"] [data-card-root], [data-board-column][data-focused="true"]')?.focus({ preventScroll: true });
    });
  };

  if (!open || !hasDocument) return null;
  return (
    <FindReplacePanel
      getBoards={() => session.getState().boards}
      boards={state.boards}
      activeBoard={state.activeBoard}
      documentKey={handlePath(state.documentHandle) ?? ''}
      locked={editingLocked(state)}
      dispatch={dispatch}
      reveal={reveal}
      onClose={close}
      focusRequest={focusRequest}
      {...(mapScope ? { storyMap: mapScope } : {})}
    />
  );
}
