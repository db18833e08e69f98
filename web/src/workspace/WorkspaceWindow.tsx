// The main window or a document window: the welcome screen without a document, the workspace
// with one.
import { useEffect, useRef, useState } from 'react';
import { useStore } from 'zustand';
import { useAiModelCommand } from '../ai/connections';
import { StoryMapProvider } from '../story-map';
import { preloadBoardSurface, usePreloadBoardSurface } from '../board';
import type { DocumentHandle } from '../bridge';
import { currentWindowLabel } from '../bridge/windows';
import { backgroundReader, useDocumentSession } from '../document-state';
import { CommandPaletteHost } from '../command-palette';
import { recoveryNotice, type RecoveredWindow } from '../document-state/windowRecovery';
import { ExitFlowHost } from '../exit-flow';
import { preloadHeader } from '../header';
import { HelpModal } from '../help';
import { WelcomeScreen } from '../welcome/WelcomeScreen';
import { SessionHost } from '../sessions/SessionHost';
import { SettingsHost } from '../settings';
import { openFirstDocument } from './openFlow';
import { showToast } from './toasts';
import { usePageAttributes } from './usePageAttributes';
import { useHelpToggle } from './useHelpToggle';
import { useWindowEvents } from './useWindowEvents';
import { useWindowStack } from './useWindowStack';
import { useWindowTitle } from './useWindowTitle';
import { useBoardRenameFollowers } from '../composition/useBoardRenameFollowers';
import { useStoryTranslationLoader } from '../read-window/useStoryTranslationLoader';
import { useCompositionCommands } from '../composition/useCompositionCommands';
import { WorkspaceFrame } from './WorkspaceFrame';

export interface WorkspaceWindowProps {
  initialHandle?: DocumentHandle;
  initialReadOnly?: boolean;
  initialRestoreState?: unknown;
  initialActiveSession?: unknown;
  recovered?: RecoveredWindow;
}

// Long enough to be read after a reload the writer did not ask for.
const RECOVERY_NOTICE_MS = 20_000;

export function WorkspaceWindow({
  initialHandle,
  initialReadOnly = false,
  initialRestoreState,
  initialActiveSession,
  recovered,
}: WorkspaceWindowProps) {
  const session = useDocumentSession();
  const hasDocument = useStore(session.store, (s) => s.documentHandle !== null);
  // The workspace is drawn in one pass of its own, after the one that takes the document in: its
  // effects then wait for the first frame. Drawn as a transition, it was thrown away and started
  // again by any change to the document's state meanwhile (the open marker's write, the recent
  // list). Closing the document takes it away at once.
  const [workspaceMounted, setWorkspaceMounted] = useState(hasDocument);
  useEffect(() => setWorkspaceMounted(hasDocument), [hasDocument]);
  const showWorkspace = hasDocument && workspaceMounted;
  useAiModelCommand(hasDocument);
  const label = currentWindowLabel();
  usePageAttributes(session);
  useWindowTitle(session);
  useBoardRenameFollowers(session);
  useStoryTranslationLoader(session);
  useCompositionCommands();
  useWindowStack(label);
  useWindowEvents(session, label);
  const [helpOpen, setHelpOpen] = useHelpToggle(hasDocument);
  usePreloadBoardSurface(() => {
    backgroundReader().warm();
    return preloadHeader();
  });

  // A window opened with its document shows nothing until that document has been read.
  const [opening, setOpening] = useState(!!initialHandle);
  const started = useRef(false);
  useEffect(() => {
    if (started.current) return;
    started.current = true;
    if (recovered) showToast(recoveryNotice(recovered), { durationMs: RECOVERY_NOTICE_MS });
    if (!initialHandle) return;
    // The board's code loads while the document is read.
    void preloadBoardSurface().catch(() => undefined);
    void preloadHeader().catch(() => undefined);
    void openFirstDocument(session, initialHandle, {
      readOnly: initialReadOnly,
      restoreState: initialRestoreState,
      activeSession: initialActiveSession,
      // The open marker in the file is this window's own, left by the page that ended.
      ownsOpenMarker: !!recovered && !recovered.readOnly,
      notify: (text) => void showToast(text),
    }).finally(() => setOpening(false));
  }, [session, initialHandle, initialReadOnly, initialRestoreState, initialActiveSession, recovered]);

  return (
    <>
      {showWorkspace ? (
        <StoryMapProvider session={session}>
          <WorkspaceFrame />
        </StoryMapProvider>
      ) : opening ? null : <WelcomeScreen />}
      <HelpModal open={helpOpen && hasDocument} onClose={() => setHelpOpen(false)} />
      <SettingsHost enabled={hasDocument} />
      <CommandPaletteHost />
      <ExitFlowHost />
      <SessionHost label={label} />
    </>
  );
}
