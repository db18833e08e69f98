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

export interface SessionDocument {
  handle: DocumentHandle;
  readOnly?: boolean;
  location?: unknown;
}

export interface NavigatorContextValue {
  navigatesInternally: boolean;
  canGoBack: boolean;
  backTarget: BackEntry | null;
  sessionDocuments: SessionDocument[];
  sessionAssets: unknown[];
  collectInternalSessionSaveSnapshots: (includeAssets: boolean) => unknown[];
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
  sessionDocuments: [],
  sessionAssets: [],
  collectInternalSessionSaveSnapshots: () => [],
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
  const { presentsInternally } = useSurfaces();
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

  const value = useMemo<NavigatorContextValue>(() => {
    if (!presentsInternally) return DEFAULT_NAVIGATOR;
    return {
      navigatesInternally: true,
      canGoBack: backStack.length > 0,
      backTarget: backStack[backStack.length - 1] ?? null,
      sessionDocuments: [],
      sessionAssets: [],
      collectInternalSessionSaveSnapshots: () => [],
      isCurrentDocument: (handle) => sameDocumentHandle(session.getState().documentHandle, handle),
      openDocument,
      goBack,
      // Session files open here once the window can read them.
      openSession: async () => false,
      drawerOpen,
      setDrawerOpen,
    };
  }, [presentsInternally, backStack, session, openDocument, goBack, drawerOpen]);

  return <NavigatorContext.Provider value={value}>{children}</NavigatorContext.Provider>;
}
