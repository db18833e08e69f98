// What the welcome screen's buttons do: open a recent or chosen file, create a new one, and settle
// the question about a file that is open elsewhere.
import { useCallback, useRef, useState } from 'react';
import { errorMessage, type DocumentHandle, type FileContent } from '../bridge';
import { createNewDocument, type DocumentSession } from '../document-state';
import { translate } from '../i18n';
import { preloadBoardSurface } from '../board';
import { preloadHeader } from '../header';
import { openDocumentWindow } from '../windows';
import { loadReadDocument } from '../workspace/openFlow';
import { showToast } from '../workspace/toasts';
import { chooseDocumentOrSession, loadSessionIntoWindows, openKnownFile, type LoadedSession, type OpenedFile } from '../sessions';
import type { OpenElsewhereChoice } from './OpenElsewhereDialog';
import { timingMark } from '../timing/userTiming';

export interface PendingOpen {
  handle: DocumentHandle;
  snapshot: FileContent;
}

export interface WelcomeActions {
  busy: boolean;
  pending: PendingOpen | null;
  openRecent: (handle: DocumentHandle) => Promise<void>;
  openInNewWindow: (handle: DocumentHandle) => Promise<void>;
  openFile: () => Promise<void>;
  newFile: () => Promise<void>;
  settlePending: (choice: OpenElsewhereChoice) => Promise<void>;
}

/** In in-window mode a session opens through the navigator. */
export type OpenSessionInWindow = ((session: LoadedSession, options: { readOnly: boolean }) => Promise<boolean>) | null;

export function useWelcomeActions(
  session: DocumentSession,
  readOnlyMode: boolean,
  reloadRecent: () => Promise<void>,
  openSessionInWindow: OpenSessionInWindow = null,
): WelcomeActions {
  const [busy, setBusy] = useState(false);
  const [pending, setPending] = useState<PendingOpen | null>(null);
  const running = useRef(false);

  // One open at a time: a second press while a file is read does nothing.
  const exclusive = useCallback(async (work: () => Promise<void>) => {
    if (running.current) return;
    running.current = true;
    // A document is on its way: the views that show it load meanwhile, if they have not yet.
    void preloadBoardSurface().catch(() => undefined);
    void preloadHeader().catch(() => undefined);
    setBusy(true);
    try {
      await work();
    } finally {
      running.current = false;
      setBusy(false);
    }
  }, []);

  const load = useCallback(
    async (handle: DocumentHandle, snapshot: FileContent, readOnly: boolean) => {
      const result = await loadReadDocument(session, handle, snapshot, readOnly);
      if (result === 'markedOpenElsewhere') setPending({ handle, snapshot });
    },
    [session],
  );

  // A session restores its windows; a document loads here, read-only when it is no Markdown file.
  // `alongside` runs beside the document's load, which does not wait for it.
  const openChosen = useCallback(
    async (opened: OpenedFile, alongside?: (remembered: Promise<unknown>) => Promise<void>) => {
      if (opened.kind === 'session') {
        if (openSessionInWindow) await openSessionInWindow(opened.session, { readOnly: readOnlyMode });
        else if (await loadSessionIntoWindows(session, opened.session, { forceReadOnly: readOnlyMode, notify: (text) => void showToast(text) }))
          await reloadRecent().catch(() => undefined);
        return;
      }
      void alongside?.(opened.remembered);
      await load(opened.handle, { content: opened.content, revision: opened.revision }, readOnlyMode || opened.forceReadOnly);
    },
    [load, openSessionInWindow, readOnlyMode, reloadRecent, session],
  );

  const openRecent = useCallback(
    (handle: DocumentHandle) =>
      exclusive(async () => {
        try {
          await openChosen(await openKnownFile(handle));
        } catch (error) {
          showToast(translate('header.toasts.openFileFailed', { message: errorMessage(error) }));
        }
      }),
    [exclusive, openChosen],
  );

  const openInNewWindow = useCallback(
    async (handle: DocumentHandle) => {
      try {
        await openDocumentWindow(handle, { readOnly: readOnlyMode });
      } catch (error) {
        showToast(translate('header.toasts.openFileFailed', { message: errorMessage(error) }));
      }
    },
    [readOnlyMode],
  );

  const openFile = useCallback(
    () =>
      exclusive(async () => {
        try {
          const opened = await chooseDocumentOrSession();
          timingMark('tessmarch:file-read');
          if (!opened) return;
          await openChosen(opened, (remembered) => remembered.then(reloadRecent).catch(() => undefined));
        } catch (error) {
          showToast(translate('header.toasts.openFileFailed', { message: errorMessage(error) }));
        }
      }),
    [exclusive, openChosen, reloadRecent],
  );

  const newFile = useCallback(
    () =>
      exclusive(async () => {
        try {
          const created = await createNewDocument(session.getState().settings.language);
          if (!created) return;
          await reloadRecent().catch(() => undefined);
          await load(created.handle, created.snapshot, false);
        } catch {
          showToast(translate('welcome.createFailed'));
        }
      }),
    [exclusive, load, reloadRecent, session],
  );

  const settlePending = useCallback(
    async (choice: OpenElsewhereChoice) => {
      const open = pending;
      setPending(null);
      if (!open || choice === 'cancel') return;
      await exclusive(async () => {
        try {
          // The file already carries the marker, so opening it anyway leaves its text as it is.
          await session.openDocument(open.handle, {
            preloaded: open.snapshot,
            readOnly: choice === 'readOnly',
            respectOpenMarker: false,
          });
          session.dispatch({ type: 'SET_ACTIVE_SESSION', session: null });
        } catch (error) {
          showToast(translate('header.toasts.openFileFailed', { message: errorMessage(error) }));
        }
      });
    },
    [exclusive, pending, session],
  );

  return { busy, pending, openRecent, openInNewWindow, openFile, newFile, settlePending };
}
