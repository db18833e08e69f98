// The count inspector inside the window: the same content, built from this window's document.
import { useMemo } from 'react';
import { useStore } from 'zustand';
import { useShallow } from 'zustand/react/shallow';
import { dispatchBoard, editingLocked } from '../board/boardDispatch';
import type { CountStats } from '../document';
import { useDocumentSession } from '../document-state';
import { CountInspectorContent } from './CountInspectorContent';
import { buildCountInspectorPayload, mergeInspectorUpdate } from './inspectorPayload';

export function CountInspectorPanel({ onClose }: { onClose?: () => void }) {
  const session = useDocumentSession();
  const state = useStore(
    session.store,
    useShallow((s) => ({ boards: s.boards, filter: s.filter, filterMode: s.filterMode, documentHandle: s.documentHandle, settings: s.settings, theme: s.theme })),
  );
  const payload = useMemo(() => buildCountInspectorPayload(state, state.theme === 'dark' ? 'dark' : 'light'), [state]);
  const update = (change: Partial<CountStats>) => {
    const now = session.getState();
    if (editingLocked(now)) return;
    dispatchBoard(session, { type: 'UPDATE_SETTINGS', settings: { countStats: mergeInspectorUpdate(now.settings.countStats, change) } });
  };
  return <CountInspectorContent payload={payload} presentation="panel" onUpdate={update} onClose={onClose} />;
}
