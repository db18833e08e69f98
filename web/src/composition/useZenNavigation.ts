// Global Zen in a composition view: which chosen column shows now, stepping through them, and
// the choice of columns, kept per document.
import { useCallback, useEffect, useMemo, useRef, useState } from 'react';
import { useStore } from 'zustand';
import type { DocumentSession } from '../document-state';
import { handlePath } from '../document-handle';
import type { ZenNavigation } from './compositionMenus';
import { resolveCompositionTarget, type CompositionTarget } from './target';
import {
  activateZenColumn,
  canStepZen,
  chooseZenColumns,
  readZenWorkspace,
  resolveZenEntry,
  stepZenWorkspace,
  toggleZenColumn,
  writeZenWorkspace,
  type ZenPlace,
  type ZenWorkspace,
} from './zenWorkspace';

export interface ZenView {
  zen: ZenNavigation | null;
  /** The column shown now; null before the document is read or when nothing is chosen. */
  place: ZenPlace | null;
}

function showPlace(session: DocumentSession, place: ZenPlace, itemIndex: number | null): void {
  const state = session.getState();
  const length = state.boards[place.boardIndex]?.columns[place.columnIndex]?.items.length ?? 0;
  // The card position carries over when the next column is long enough to hold it.
  const item = itemIndex === null || length === 0 ? null : Math.min(itemIndex, length - 1);
  if (state.activeBoard !== place.boardIndex) session.dispatch({ type: 'SET_ACTIVE_BOARD', index: place.boardIndex });
  session.dispatch({ type: 'SET_FOCUS', boardIndex: place.boardIndex, columnIndex: place.columnIndex, itemIndex: item });
}

export function useZenNavigation(session: DocumentSession, target: CompositionTarget | null): ZenView {
  const boards = useStore(session.store, (s) => s.boards);
  const path = useStore(session.store, (s) => handlePath(s.documentHandle));
  const workspaceMode = target?.workspace === true;
  const [workspace, setWorkspace] = useState<ZenWorkspace | null>(null);
  const live = useRef(workspace);
  live.current = workspace;

  // Read once the document is there: the stored choice needs the boards to be found again.
  useEffect(() => {
    if (!workspaceMode || workspace !== null || boards.length === 0 || !target) return;
    const start = resolveCompositionTarget(boards, target) ?? { boardIndex: 0, columnIndex: 0 };
    const read = readZenWorkspace(path, boards, start);
    setWorkspace(read);
    const place = read.active ? resolveZenEntry(boards, read.active) : null;
    if (place) showPlace(session, place, null);
  }, [workspaceMode, workspace, boards, path, target, session]);

  const commit = useCallback(
    (next: ZenWorkspace, itemIndex: number | null) => {
      setWorkspace(next);
      writeZenWorkspace(path, next);
      const place = next.active ? resolveZenEntry(session.getState().boards, next.active) : null;
      if (place) showPlace(session, place, itemIndex);
    },
    [path, session],
  );

  const zen = useMemo<ZenNavigation | null>(() => {
    if (!workspaceMode || workspace === null) return null;
    const step = (delta: -1 | 1) => {
      const current = live.current;
      if (!current) return;
      const now = session.getState();
      commit(stepZenWorkspace(now.boards, current, delta), now.focusedItemIndex);
    };
    return {
      workspace,
      canPrevious: canStepZen(boards, workspace, -1),
      canNext: canStepZen(boards, workspace, 1),
      previous: () => step(-1),
      next: () => step(1),
      toggle: (place) => {
        const next = toggleZenColumn(session.getState().boards, live.current ?? workspace, place);
        setWorkspace(next);
        writeZenWorkspace(path, next);
      },
      choose: (choice) => {
        const next = chooseZenColumns(session.getState().boards, live.current ?? workspace, choice);
        setWorkspace(next);
        writeZenWorkspace(path, next);
      },
      jump: (place, itemIndex) => {
        const now = session.getState();
        commit(activateZenColumn(now.boards, live.current ?? workspace, place), itemIndex);
        const id = now.boards[place.boardIndex]?.columns[place.columnIndex]?.items[itemIndex]?.id;
        if (id) requestAnimationFrame(() => document.querySelector(`[data-card-id="${CSS.escape(id)}"]`)?.scrollIntoView?.({ block: 'center' }));
      },
    };
  }, [workspaceMode, workspace, boards, session, commit, path]);

  if (!target) return { zen: null, place: null };
  if (!workspaceMode) return { zen: null, place: resolveCompositionTarget(boards, target) };
  const place = workspace?.active ? resolveZenEntry(boards, workspace.active) : null;
  return { zen, place };
}
