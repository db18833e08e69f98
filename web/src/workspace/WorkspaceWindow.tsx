// The main window or a document window: the welcome screen without a document, the workspace
// with one.
import { useEffect, useRef, useState } from 'react';
import { useStore } from 'zustand';
import type { DocumentHandle } from '../bridge';
import { currentWindowLabel } from '../bridge/windows';
import { useDocumentSession } from '../document-state';
import { CommandPaletteHost } from '../command-palette';
import { ExitFlowHost } from '../exit-flow';
import { HelpModal } from '../help';
import { WelcomeScreen } from '../welcome/WelcomeScreen';
import { openFirstDocument } from './openFlow';
import { showToast } from './toasts';
import { usePageAttributes } from './usePageAttributes';
import { useHelpToggle } from './useHelpToggle';
import { useWindowEvents } from './useWindowEvents';
import { useWindowStack } from './useWindowStack';
import { useWindowTitle } from './useWindowTitle';
import { WorkspaceFrame } from './WorkspaceFrame';

export interface WorkspaceWindowProps {
  initialHandle?: DocumentHandle;
  initialReadOnly?: boolean;
  initialRestoreState?: unknown;
  initialActiveSession?: unknown;
}

export function WorkspaceWindow({
  initialHandle,
  initialReadOnly = false,
  initialRestoreState,
  initialActiveSession,
}: WorkspaceWindowProps) {
  const session = useDocumentSession();
  const hasDocument = useStore(session.store, (s) => s.documentHandle !== null);
  const label = currentWindowLabel();
  usePageAttributes(session);
  useWindowTitle(session);
  useWindowStack(label);
  useWindowEvents(session, label);
  const [helpOpen, setHelpOpen] = useHelpToggle(hasDocument);

  // A window opened with its document shows nothing until that document has been read.
  const [opening, setOpening] = useState(!!initialHandle);
  const started = useRef(false);
  useEffect(() => {
    if (started.current || !initialHandle) return;
    started.current = true;
    void openFirstDocument(session, initialHandle, {
      readOnly: initialReadOnly,
      restoreState: initialRestoreState,
      activeSession: initialActiveSession,
      notify: (text) => void showToast(text),
    }).finally(() => setOpening(false));
  }, [session, initialHandle, initialReadOnly, initialRestoreState, initialActiveSession]);

  return (
    <>
      {hasDocument ? <WorkspaceFrame /> : opening ? null : <WelcomeScreen />}
      <HelpModal open={helpOpen && hasDocument} onClose={() => setHelpOpen(false)} />
      <CommandPaletteHost />
      <ExitFlowHost />
    </>
  );
}
