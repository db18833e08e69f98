// The composition window: one column of a document, edited in place; closing saves first.
import { useEffect, useRef, useState } from 'react';
import { useTranslation } from 'react-i18next';
import { useStore } from 'zustand';
import type { CompositionAppProps } from '../boot/router';
import { emit, emitTo, invoke, listen, type DocumentHandle } from '../bridge';
import { setWindowTitle } from '../bridge/windows';
import { saveBeforeClose } from '../composition/closeFlow';
import { CompositionSurface } from '../composition/CompositionSurface';
import { readCompositionTarget, resolveCompositionTarget, type CompositionTarget } from '../composition/target';
import { useZenNavigation } from '../composition/useZenNavigation';
import { CommandPaletteHost } from '../command-palette';
import { handlePath } from '../document-handle';
import { AppProvider, backgroundReader, readDocumentSnapshot, useDocumentSession } from '../document-state';
import { CLOSE_REQUESTED_EVENT } from '../exit-flow/ExitFlowHost';
import { usePageAttributes } from '../workspace/usePageAttributes';
import { bringWindowToFront } from '../windows/raise';
import { currentWindowLabel } from '../windows/labels';
import { syncWindowMenuEntry } from '../windows/windowMenu';

type Load = 'loading' | 'loaded' | 'failed';

function parentOf(search: string): string {
  return new URLSearchParams(search).get('parent') || 'main';
}

function CompositionWindow({ handle, target }: { handle: DocumentHandle | undefined; target: CompositionTarget | null }) {
  const { t } = useTranslation();
  const session = useDocumentSession();
  usePageAttributes(session);
  const [load, setLoad] = useState<Load>(handle ? 'loading' : 'failed');
  const [notice, setNotice] = useState<string | null>(null);
  const boards = useStore(session.store, (s) => s.boards);
  const { zen, place } = useZenNavigation(session, target);
  const board = place ? boards[place.boardIndex] : undefined;
  const column = place ? board?.columns[place.columnIndex] : undefined;
  const live = useRef({ board, column, target });
  live.current = { board, column, target };
  const blocked = useRef(false);
  const closing = useRef(false);

  useEffect(() => {
    if (!handle) return;
    let active = true;
    void (async () => {
      try {
        const snapshot = await readDocumentSnapshot(handle);
        const read = await backgroundReader().read(snapshot.content);
        if (!active) return;
        // Editable, but the open marker stays as the file has it: the workspace window owns it.
        session.load(handle, snapshot, read, false, read.document.fileOpen);
        const found = target ? resolveCompositionTarget(read.document.boards, target) : null;
        if (found) {
          session.dispatch({ type: 'SET_ACTIVE_BOARD', index: found.boardIndex });
          session.dispatch({ type: 'SET_FOCUS', boardIndex: found.boardIndex, columnIndex: found.columnIndex, itemIndex: null });
        }
        setLoad('loaded');
      } catch {
        if (active) setLoad('failed');
      }
    })();
    return () => {
      active = false;
    };
  }, [handle, target, session]);

  useEffect(() => {
    const title = column && board ? t('composition.title', { column: column.name, board: board.name }) : `${t('common.appName')} — ${t('composition.titleSuffix')}`;
    document.title = title;
    void setWindowTitle(title).catch(() => undefined);
    void syncWindowMenuEntry();
  }, [board, column, t]);

  const close = () => {
    if (closing.current) return;
    closing.current = true;
    void (async () => {
      // A close after a refused save lets the edits go: the writer was told and asked again.
      if (!blocked.current) {
        const outcome = await saveBeforeClose(session);
        if (outcome.kind === 'stay') {
          blocked.current = true;
          closing.current = false;
          setNotice(outcome.reason === 'conflict' ? t('composition.saveConflict') : t('composition.saveFailed', { message: outcome.message }));
          return;
        }
      }
      await emit('composition-window:closed', {}).catch(() => undefined);
      await invoke('close_window', {}).catch(() => {
        closing.current = false;
      });
    })();
  };
  const closeRef = useRef(close);
  closeRef.current = close;

  useEffect(() => {
    const own = currentWindowLabel();
    const stops = [
      listen<{ label?: unknown } | null>(CLOSE_REQUESTED_EVENT, (message) => {
        if (message && typeof message.label === 'string' && message.label !== own) return;
        closeRef.current();
      }),
      listen<{ requestId?: unknown } | null>('composition-window:identity-request', (message) => {
        const path = handlePath(session.getState().documentHandle);
        const { board: b, column: c, target: tg } = live.current;
        if (!path || !c) return;
        void emit('composition-window:identity-response', {
          requestId: message?.requestId,
          label: own,
          documentPath: path,
          workspace: tg?.workspace ?? false,
          boardName: b?.name ?? '',
          columnName: c.name,
        }).catch(() => undefined);
      }),
    ];
    return () => stops.forEach((stop) => stop());
  }, [session]);

  // A later edit is a new attempt: the next close tries to save it.
  useEffect(() => session.store.subscribe((next, prev) => {
    if (next.boards !== prev.boards && blocked.current && next.fileConflict === null) blocked.current = false;
  }), [session]);

  if (load === 'failed') return <main className="composition-not-found">{t('welcome.recentFileMissing')}</main>;
  if (load === 'loading') return <main className="composition-waiting">{t('composition.waiting')}</main>;
  if (!target || (!place && !target.workspace)) {
    return (
      <main className="composition-not-found">
        <h1>{t('composition.notFoundTitle')}</h1>
        <p>{t('composition.notFoundMessage')}</p>
        <button type="button" onClick={close}>{t('composition.close')}</button>
      </main>
    );
  }
  const parent = parentOf(window.location.search);
  return (
    <main className="composition-root">
      <CommandPaletteHost zen />
      <CompositionSurface
        boardIndex={place?.boardIndex ?? -1}
        columnIndex={place?.columnIndex ?? -1}
        presentation="window"
        notice={notice}
        zen={zen}
        onExit={close}
        onToggleTheme={() => session.dispatch({ type: 'SET_THEME', theme: session.getState().theme === 'dark' ? 'light' : 'dark' })}
        onSaveWorkspace={() => {
          void emitTo(parent, 'workspace:save-request', {}).catch(() => undefined);
          void bringWindowToFront(parent).catch(() => undefined);
        }}
      />
    </main>
  );
}

export default function CompositionApp({ initialHandle, initialTarget }: CompositionAppProps) {
  const [target] = useState(() => readCompositionTarget(initialTarget));
  return (
    <AppProvider>
      <CompositionWindow handle={initialHandle} target={target} />
    </AppProvider>
  );
}
