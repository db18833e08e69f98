// The session's question at exit over the real bridge: the lease commands, the shell's events and
// the session files.
import { emit, invoke, listen } from '../bridge';
import { onWindowDestroyed } from '../bridge/windows';
import { handleFileName, pathHandle } from '../document-handle';
import type { DocumentSession } from '../document-state';
import { translate } from '../i18n';
import { activeSessionRecord, readActiveSession, setActiveSession } from '../sessions/activeSession';
import { collectWindowSnapshots } from '../sessions/collect';
import { sessionSignature } from '../sessions/sessionFile';
import { overwriteSession, saveSessionAs } from '../sessions/sessionStore';
import { DEFAULT_SESSION_FILE_NAME } from '../sessions/types';
import { bringWindowToFront } from '../windows';
import type { SessionExitDeps } from './sessionExit';

export function sessionExitOverBridge(session: DocumentSession, label: string): Omit<SessionExitDeps, 'label'> {
  const adopt = (path: string, description: string, signature: string) =>
    setActiveSession(session, activeSessionRecord(path, description, signature));
  return {
    activeSession: () => readActiveSession(session.getState().activeSession),
    liveSignature: async (path, waitMs) => {
      const documents = await collectWindowSnapshots(waitMs);
      return documents.length === 0 ? null : sessionSignature(documents, path);
    },
    setSessionDirty: (dirty) => session.dispatch({ type: 'SET_ACTIVE_SESSION_DIRTY', dirty }),
    claim: (owner) => invoke('claim_session_exit_prompt', { owner }),
    release: (owner) => invoke('release_session_exit_prompt', { owner }),
    emit: (event, payload) => emit(event, payload),
    listen: (event, handler) => listen(event, handler),
    onWindowDestroyed: (handler) => onWindowDestroyed(handler),
    quickSave: async (active) => {
      const documents = await collectWindowSnapshots();
      await overwriteSession(documents, active.description, active.path);
      adopt(active.path, active.description, sessionSignature(documents, active.path));
    },
    saveAs: async (active) => {
      const documents = await collectWindowSnapshots();
      const suggested = handleFileName(pathHandle(active.path)) || DEFAULT_SESSION_FILE_NAME;
      const path = await saveSessionAs(documents, active.description, suggested);
      if (path === null) return false;
      adopt(path, active.description, sessionSignature(documents, path));
      return true;
    },
    raise: () => void bringWindowToFront(label).catch(() => undefined),
    toast: (key, message) => session.notify(translate(key, message === undefined ? undefined : { message })),
  };
}
