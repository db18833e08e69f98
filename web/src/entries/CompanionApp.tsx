// The Read Window: a read-only copy of its parent's document, kept in step over the event bus.
import { useEffect, useRef, useState } from 'react';
import { emit, invoke, listen } from '../bridge';
import { windowBounds } from '../bridge/windows';
import { AppProvider, useDocumentSession } from '../document-state';
import type { ReadWindowPayload } from '../document-state/hydrateReadWindow';
import { CLOSE_REQUESTED_EVENT } from '../exit-flow/ExitFlowHost';
import { companionCloseGeometry } from '../read-window/closeGeometry';
import { readCompanionTheme, storeCompanionTheme } from '../read-window/preferences';
import { ReadViewSurface } from '../read-window/ReadViewSurface';
import { readParentScope, type ParentScope } from '../read-window/scope';
import { usePageAttributes } from '../workspace/usePageAttributes';
import { currentWindowLabel } from '../windows/labels';
import { syncWindowMenuEntry } from '../windows/windowMenu';

export function companionParentLabel(search: string): string {
  return new URLSearchParams(search).get('parent') || 'main';
}

function CompanionWindow() {
  const session = useDocumentSession();
  usePageAttributes(session);
  const [parent] = useState(() => companionParentLabel(window.location.search));
  const [parentScope, setParentScope] = useState<ParentScope>({ kind: 'board' });
  const [frozen, setFrozen] = useState(false);
  const frozenRef = useRef(frozen);
  frozenRef.current = frozen;
  const hydrated = useRef(false);

  useEffect(() => {
    const own = currentWindowLabel();
    const stops = [
      // A document or scope is taken only from the window this one reads for.
      listen<ReadWindowPayload>('companion:sync-state', (payload, source) => {
        if (source !== parent || !payload || typeof payload !== 'object' || frozenRef.current) return;
        session.dispatch({ type: 'HYDRATE_READ_WINDOW', payload });
        if (!hydrated.current) {
          hydrated.current = true;
          const stored = readCompanionTheme();
          if (stored) session.dispatch({ type: 'SET_WINDOW_THEME', theme: stored });
        }
        void syncWindowMenuEntry();
      }),
      listen('companion:scope-change', (payload, source) => {
        if (source !== parent) return;
        const scope = readParentScope(payload);
        if (scope) setParentScope(scope);
      }),
      listen<{ label?: unknown } | null>(CLOSE_REQUESTED_EVENT, (message) => {
        if (message && typeof message.label === 'string' && message.label !== own) return;
        void (async () => {
          const bounds = await windowBounds().catch(() => null);
          const geometry = bounds ? companionCloseGeometry({ ...bounds, unit: 'logical' }) : null;
          await emit('companion:closed', geometry ? { label: own, geometry } : { label: own }).catch(() => undefined);
          await invoke('close_window', {}).catch(() => undefined);
        })();
      }),
    ];
    void emit('companion:ready', {}).catch(() => undefined);
    return () => stops.forEach((stop) => stop());
  }, [parent, session]);

  const toggleTheme = () => {
    const next = session.getState().theme === 'dark' ? 'light' : 'dark';
    storeCompanionTheme(next);
    session.dispatch({ type: 'SET_WINDOW_THEME', theme: next });
  };

  return (
    <main className="read-window-root">
      <ReadViewSurface presentation="window" parentScope={parentScope} frozen={frozen} onToggleFrozen={() => setFrozen((f) => !f)} onToggleTheme={toggleTheme} />
    </main>
  );
}

export default function CompanionApp() {
  return (
    <AppProvider>
      <CompanionWindow />
    </AppProvider>
  );
}
