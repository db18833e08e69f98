// What the welcome screen's buttons do: open a recent or chosen file, create a new one, and settle
// the question about a file that is open elsewhere.
import { useCallback, useRef, useState } from 'react';
import { errorMessage, type DocumentHandle, type FileContent } from '../bridge';
import { createNewDocument, readDocumentSnapshot, type DocumentSession } from '../document-state';
import { translate } from '../i18n';
import { rememberRecentDocument } from '../recent-documents';
import { preloadBoardSurface } from '../board';
import { preloadHeader } from '../header';
import { openDocumentWindow } from '../windows';
import { loadReadDocument } from '../workspace/openFlow';
import { pickDocument } from '../workspace/pickDocument';
import { showToast } from '../workspace/toasts';
import type { OpenElsewhereChoice } from './OpenElsewhereDialog';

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

export function useWelcomeActions(session: DocumentSession, readOnlyMode: boolean, reloadRecent: () => Promise<void>): WelcomeActions {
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

  const openRecent = useCallback(
    (handle: DocumentHandle) =>
      exclusive(async () => {
        try {
          const snapshot = await readDocumentSnapshot(handle);
          rememberRecentDocument(handle).catch(() => undefined);
          await load(handle, snapshot, readOnlyMode);
        } catch (error) {
          showToast(translate('header.toasts.openFileFailed', { message: errorMessage(error) }));
        }
      }),
    [exclusive, load, readOnlyMode],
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
          const handle = await pickDocument();
          if (!handle) return;
          const snapshot = await readDocumentSnapshot(handle);
          // The recent list is kept up to date beside the opening, which does not wait for it.
          const recorded = rememberRecentDocument(handle)
            .catch(() => undefined)
            .then(() => reloadRecent())
            .catch(() => undefined);
          await load(handle, snapshot, readOnlyMode);
          await recorded;
        } catch (error) {
          showToast(translate('header.toasts.openFileFailed', { message: errorMessage(error) }));
        }
      }),
    [exclusive, load, readOnlyMode, reloadRecent],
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
