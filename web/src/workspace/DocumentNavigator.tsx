// The in-window document navigator: used when the window shows further documents inside itself
// instead of opening windows for them.
import { createContext, useCallback, useContext, useMemo, useRef, useState, type ReactNode } from 'react';
import type { DocumentHandle } from '../bridge';
import { sameDocumentHandle } from '../document-handle';
import { useDocumentSession } from '../document-state';
import { nextBackStack, type BackEntry } from './backStack';
import { switchDocument, type SwitchOptions } from './documentSwitch';
import { useSurfaces } from './SurfaceProvider';
import { showToast } from './toasts';
import { handlePath } from '../document-handle';
import { isInlineEditOpen } from '../exit-flow/inlineEdits';
import { activeSessionRecord, setActiveSession } from '../sessions/activeSession';
import { collectInternalSessionSaveSnapshots } from '../sessions/internalSnapshots';
import type { LoadedSession, LoadedSessionAsset } from '../sessions/types';

export interface SessionDocument {
  handle: DocumentHandle;
  readOnly?: boolean;
  location?: unknown;
}

export interface NavigatorContextValue {
  navigatesInternally: boolean;
  canGoBack: boolean;
  backTarget: BackEntry | null;
  /** Every document on the back stack, oldest first. */
  backEntries: readonly BackEntry[];
  sessionDocuments: SessionDocument[];
  sessionAssets: unknown[];
  collectInternalSessionSaveSnapshots: (includeAssets: boolean) => ReturnType<typeof collectInternalSessionSaveSnapshots>;
  isCurrentDocument: (handle: DocumentHandle | null | undefined) => boolean;
  openDocument: (handle: DocumentHandle, options?: SwitchOptions) => Promise<boolean>;
  goBack: () => Promise<boolean>;
  openSession: (session: unknown, options?: { readOnly?: boolean }) => Promise<boolean>;
  drawerOpen: boolean;
  setDrawerOpen: (open: boolean) => void;
}

const DEFAULT_NAVIGATOR: NavigatorContextValue = {
  navigatesInternally: false,
  canGoBack: false,
  backTarget: null,
  backEntries: [],
  sessionDocuments: [],
  sessionAssets: [],
  collectInternalSessionSaveSnapshots: () => ({ documents: [], assets: [], workspace: null }),
  isCurrentDocument: () => false,
  openDocument: async () => false,
  goBack: async () => false,
  openSession: async () => false,
  drawerOpen: false,
  setDrawerOpen: () => undefined,
};

const NavigatorContext = createContext<NavigatorContextValue>(DEFAULT_NAVIGATOR);

export function useDocumentNavigator(): NavigatorContextValue {
  return useContext(NavigatorContext);
}

export function DocumentNavigator({ children }: { children?: ReactNode }) {
  const session = useDocumentSession();
  const surfaces = useSurfaces();
  const { presentsInternally } = surfaces;
  const [sessionDocuments, setSessionDocuments] = useState<SessionDocument[]>([]);
  const [sessionAssets, setSessionAssets] = useState<LoadedSessionAsset[]>([]);
  const sessionRef = useRef({ documents: sessionDocuments, assets: sessionAssets });
  sessionRef.current = { documents: sessionDocuments, assets: sessionAssets };
  const surfacesRef = useRef(surfaces);
  surfacesRef.current = surfaces;
  const [backStack, setBackStackState] = useState<BackEntry[]>([]);
  const stackRef = useRef(backStack);
  const [drawerOpen, setDrawerOpen] = useState(false);

  const setBackStack = useCallback((stack: BackEntry[]) => {
    stackRef.current = stack;
    setBackStackState(stack);
  }, []);

  const openDocument = useCallback(
    (handle: DocumentHandle, options: SwitchOptions = {}) =>
      switchDocument(
        { session, notify: (text) => void showToast(text), backStack: stackRef.current, setBackStack },
        handle,
        options,
      ),
    [session, setBackStack],
  );

  const goBack = useCallback(async () => {
    const target = stackRef.current[stackRef.current.length - 1];
    if (!target) return false;
    const alreadyShown = sameDocumentHandle(session.getState().documentHandle, target.handle);
    const opened = await openDocument(target.handle, {
      readOnly: target.readOnly,
      location: target.location,
      stackBehavior: 'pop',
    });
    // Showing the current document again changes no stack; the entry still goes.
    if (opened && alreadyShown) setBackStack(nextBackStack(stackRef.current, 'pop', null));
    return opened;
  }, [openDocument, session, setBackStack]);

  // A session shown inside this window: its first document here, the others a choice away.
  const openSession = useCallback(
    async (value: unknown, options: { readOnly?: boolean } = {}) => {
      const loaded = value as LoadedSession;
      const first = loaded?.files?.[0];
      if (!first) return false;
      const opened = await openDocument(first.handle, {
        readOnly: options.readOnly === true || first.readOnly,
        location: first.active,
        fromSession: true,
        stackBehavior: 'clear',
      });
      if (!opened) return false;
      setSessionDocuments(loaded.files.map((f) => ({ handle: f.handle, readOnly: options.readOnly === true || f.readOnly, location: f.active })));
      setSessionAssets(loaded.assets);
      surfacesRef.current.restoreInternalWorkspace(loaded.workspace);
      setActiveSession(session, activeSessionRecord(handlePath(loaded.handle), loaded.description, loaded.savedSignature));
      return true;
    },
    [openDocument, session],
  );

  const value = useMemo<NavigatorContextValue>(() => {
    if (!presentsInternally) return DEFAULT_NAVIGATOR;
    return {
      navigatesInternally: true,
      canGoBack: backStack.length > 0,
      backTarget: backStack[backStack.length - 1] ?? null,
      backEntries: backStack,
      sessionDocuments,
      sessionAssets,
      collectInternalSessionSaveSnapshots: (includeAssets) =>
        collectInternalSessionSaveSnapshots(
          session.getState(),
          isInlineEditOpen(),
          sessionRef.current.documents,
          sessionRef.current.assets,
          includeAssets,
          () => surfacesRef.current.captureInternalWorkspace(),
        ),
      isCurrentDocument: (handle) => sameDocumentHandle(session.getState().documentHandle, handle),
      openDocument,
      goBack,
      openSession,
      drawerOpen,
      setDrawerOpen,
    };
  }, [presentsInternally, backStack, session, openDocument, goBack, drawerOpen, sessionDocuments, sessionAssets, openSession]);

  return <NavigatorContext.Provider value={value}>{children}</NavigatorContext.Provider>;
}
