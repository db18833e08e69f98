// The Read View inside the workspace window: a read-only copy of this window's document in a
// session of its own, so freezing it and choosing its scope leave the board alone.
import { useEffect, useRef, useState } from 'react';
import { useStore } from 'zustand';
import { AppProvider, useDocumentSession, type DocumentSession } from '../document-state';
import { companionParentScope, companionSyncPayload } from './companionPayload';
import { ReadViewSurface } from './ReadViewSurface';

function Mirror({ source, onClose }: { source: DocumentSession; onClose?: () => void }) {
  const session = useDocumentSession();
  const [frozen, setFrozen] = useState(false);
  const frozenRef = useRef(frozen);
  frozenRef.current = frozen;
  const parentScope = useStore(source.store, (s) => {
    const scope = companionParentScope(s);
    return scope.kind === 'column' ? scope.columnId : null;
  });

  useEffect(() => {
    const copy = () => {
      if (!frozenRef.current) session.dispatch({ type: 'HYDRATE_READ_WINDOW', payload: companionSyncPayload(source.getState()) });
    };
    copy();
    return source.store.subscribe(copy);
  }, [session, source]);

  return (
    <ReadViewSurface
      presentation="surface"
      parentScope={parentScope === null ? { kind: 'board' } : { kind: 'column', columnId: parentScope }}
      frozen={frozen}
      onToggleFrozen={() => setFrozen((f) => !f)}
      onClose={onClose}
    />
  );
}

export function ReadSurfaceHost({ onClose }: { onClose?: () => void }) {
  const source = useDocumentSession();
  return (
    <AppProvider>
      <Mirror source={source} onClose={onClose} />
    </AppProvider>
  );
}
