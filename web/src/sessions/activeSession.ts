// The session this window belongs to: set here, and shared with every workspace window.
import { emit, type DocumentHandle } from '../bridge';
import { handlePath, pathHandle } from '../document-handle';
import type { ActiveSession, DocumentSession } from '../document-state';
import { METADATA_UPDATED_EVENT } from './events';
import type { ActiveSessionRecord } from './types';

export function activeSessionRecord(path: string, description: string, savedSignature: string): ActiveSessionRecord {
  return { path, handle: pathHandle(path), description, savedSignature, dirty: false };
}

/** The window state's session as a record, or null when it has none with a path. */
export function readActiveSession(value: ActiveSession | null | undefined): ActiveSessionRecord | null {
  if (!value || typeof value.path !== 'string' || value.path === '') return null;
  return {
    path: value.path,
    handle: (value.handle as DocumentHandle | undefined) ?? pathHandle(value.path),
    description: typeof value.description === 'string' ? value.description : '',
    savedSignature: typeof value.savedSignature === 'string' ? value.savedSignature : '',
    dirty: value.dirty === true,
  };
}

/** A broadcast session, when it is one. */
export function sessionFromPayload(payload: unknown): ActiveSessionRecord | null {
  if (!payload || typeof payload !== 'object') return null;
  const p = payload as Record<string, unknown>;
  const path = typeof p.path === 'string' ? p.path : p.handle && typeof p.handle === 'object' ? handlePath(p.handle as DocumentHandle) : '';
  if (!path) return null;
  return readActiveSession({ ...(p as object), path } as ActiveSession);
}

export function setActiveSession(session: DocumentSession, record: ActiveSessionRecord, broadcast = true): void {
  session.dispatch({ type: 'SET_ACTIVE_SESSION', session: { ...record } });
  if (broadcast) void emit(METADATA_UPDATED_EVENT, record).catch(() => undefined);
}
