// A workspace window's part in sessions: it answers collect requests, adopts the session other
// windows set, watches whether the live windows still match it, and shows the save dialog.
import { useEffect, useMemo, useRef, useState } from 'react';
import { useStore } from 'zustand';
import { emit, listen } from '../bridge';
import { useDocumentSession } from '../document-state';
import { isInlineEditOpen } from '../exit-flow/inlineEdits';
import { useCommandContribution } from '../command-palette';
import { windowStackIndex } from '../workspace/useWindowStack';
import { useDocumentNavigator } from '../workspace/DocumentNavigator';
import { showToast } from '../workspace/toasts';
import { readActiveSession, sessionFromPayload, setActiveSession } from './activeSession';
import { collectRequestFrom, collectWindowSnapshots } from './collect';
import {
  COLLECT_REQUEST_EVENT,
  COLLECT_RESPONSE_EVENT,
  fromWorkspaceWindow,
  METADATA_UPDATED_EVENT,
  OPEN_SAVE_WORKSPACE_EVENT,
  WATCH_COLLECT_WAIT_MS,
} from './events';
import { quickSave, saveFromDialog, type SaveContext, type SaveVariant } from './saving';
import { SessionSaveDialog } from './SessionSaveDialog';
import { defaultSessionFileName, sessionSignature } from './sessionFile';
import { isDesktopShell } from './shell';
import { windowSnapshot } from './snapshot';
import { SESSION_SAVE_REQUEST, sessionPaletteCommands, type SessionSaveRequest } from './sessionCommands';
import type { InternalSnapshots } from './internalSnapshots';
import './sessions.css';

export const WATCH_FIRST_MS = 2200;
export const WATCH_EVERY_MS = 1500;

export interface SessionHostProps {
  label: string;
  /** In-window mode: the navigator's snapshots. */
  collectInternal?: (includeAssets: boolean) => InternalSnapshots;
}

export function SessionHost({ label, collectInternal }: SessionHostProps) {
  const session = useDocumentSession();
  const stored = useStore(session.store, (s) => s.activeSession);
  const active = useMemo(() => readActiveSession(stored), [stored]);
  const activePath = active?.path ?? null;
  const [dialog, setDialog] = useState<SaveVariant | null>(null);
  const navigator = useDocumentNavigator();
  const internal = useRef(collectInternal);
  internal.current = collectInternal ?? (navigator.navigatesInternally ? navigator.collectInternalSessionSaveSnapshots : undefined);
  const ctx = (): SaveContext => ({ session, notify: (text) => void showToast(text), collectInternal: internal.current });

  // Answers, and adopted sessions
  useEffect(() => {
    const stops = [
      listen(COLLECT_REQUEST_EVENT, (payload, source) => {
        if (collectRequestFrom(payload, source) === null) return;
        const requestId = (payload as { requestId: unknown }).requestId;
        void windowSnapshot(session.getState(), label, isInlineEditOpen(), windowStackIndex())
          .then((snapshot) => (snapshot ? emit(COLLECT_RESPONSE_EVENT, { requestId, snapshot }) : null))
          .catch(() => undefined);
      }),
      listen(METADATA_UPDATED_EVENT, (payload, source) => {
        if (!fromWorkspaceWindow(source) || source === label) return;
        const record = sessionFromPayload(payload);
        if (record) setActiveSession(session, record, false);
      }),
    ];
    return () => {
      for (const stop of stops) stop();
    };
  }, [session, label]);

  // The watch: is the session still what the windows show?
  const savedSignature = active?.savedSignature ?? null;
  useEffect(() => {
    if (!activePath || savedSignature === null || !isDesktopShell()) return;
    let stopped = false;
    let timer: ReturnType<typeof setTimeout>;
    const withWorkspace = savedSignature.startsWith('{');
    const check = async () => {
      try {
        const documents = internal.current
          ? internal.current(withWorkspace).documents
          : await collectWindowSnapshots(WATCH_COLLECT_WAIT_MS);
        const workspace = internal.current && withWorkspace ? internal.current(true).workspace : null;
        if (stopped) return;
        const current = readActiveSession(session.getState().activeSession);
        if (!current || current.path !== activePath || documents.length === 0) return;
        const dirty = sessionSignature(documents, activePath, workspace) !== current.savedSignature;
        if (dirty !== current.dirty) session.dispatch({ type: 'SET_ACTIVE_SESSION_DIRTY', dirty });
      } catch {
        // The next check tries again.
      }
    };
    const loop = async () => {
      await check();
      if (!stopped) timer = setTimeout(() => void loop(), WATCH_EVERY_MS);
    };
    timer = setTimeout(() => void loop(), WATCH_FIRST_MS);
    return () => {
      stopped = true;
      clearTimeout(timer);
    };
  }, [session, activePath, savedSignature]);

  // Requests from the header, the palette and the surfaces
  const run = useRef<(request: SessionSaveRequest) => void>(() => undefined);
  run.current = (request) => {
    if (!request.quick) return setDialog(request.variant);
    void quickSave(ctx(), request.variant).then((result) => {
      if (result === 'dialog') setDialog(request.variant);
    });
  };
  useEffect(() => {
    const onRequest = (event: Event) => {
      const detail = (event as CustomEvent<SessionSaveRequest>).detail;
      if (detail && (detail.variant === 'documents' || detail.variant === 'workspace')) run.current(detail);
    };
    const onWorkspace = () => run.current({ variant: 'workspace', quick: false });
    window.addEventListener(SESSION_SAVE_REQUEST, onRequest);
    window.addEventListener(OPEN_SAVE_WORKSPACE_EVENT, onWorkspace);
    return () => {
      window.removeEventListener(SESSION_SAVE_REQUEST, onRequest);
      window.removeEventListener(OPEN_SAVE_WORKSPACE_EVENT, onWorkspace);
    };
  }, []);

  const hasDocument = useStore(session.store, (s) => s.documentHandle !== null);
  const canSave = hasDocument && isDesktopShell();
  useCommandContribution('session.commands', (paletteCtx) => sessionPaletteCommands(paletteCtx.t), canSave);

  if (!dialog) return null;
  const state = session.getState();
  return (
    <SessionSaveDialog
      variant={dialog}
      initialDescription={active?.description ?? ''}
      initialName={defaultSessionFileName(active?.path, state.documentHandle)}
      onSave={(description, name) => saveFromDialog(ctx(), dialog, description, name)}
      onClose={() => setDialog(null)}
      key={dialog}
    />
  );
}
