// Offers the window's document state to its components, with `dispatch` and the auto-save cancel.
import { createContext, useContext, useEffect, useState, type ReactNode } from 'react';
import { useStore } from 'zustand';
import type { DocumentWindowAction } from './actions';
import { createDocumentSession, type DocumentSession, type DocumentSessionOptions } from './documentSession';
import type { DocumentWindowState } from './state';

export interface AppContextValue {
  state: DocumentWindowState;
  dispatch: (action: DocumentWindowAction) => void;
  cancelPendingAutoSave: () => void;
  session: DocumentSession;
}

const AppContext = createContext<DocumentSession | null>(null);

export interface AppProviderProps {
  /** A session made by the caller (it then owns its disposal); else one is made for this window. */
  session?: DocumentSession;
  options?: DocumentSessionOptions;
  children?: ReactNode;
}

export function AppProvider({ session: given, options, children }: AppProviderProps) {
  const [session] = useState(() => given ?? createDocumentSession(options));
  useEffect(() => {
    session.start();
    return () => {
      if (!given) session.dispose();
    };
  }, [session, given]);
  return <AppContext.Provider value={session}>{children}</AppContext.Provider>;
}

export function useDocumentSession(): DocumentSession {
  const session = useContext(AppContext);
  if (!session) throw new Error('useApp needs an AppProvider');
  return session;
}

export function useApp(): AppContextValue {
  const session = useDocumentSession();
  const state = useStore(session.store);
  return { state, dispatch: session.dispatch, cancelPendingAutoSave: session.cancelPendingAutoSave, session };
}
