// The workspace with a document: header, side panel, main area and the utility panel. The
// board, outline and story map fill the main area once they exist.
import { useEffect, useRef, type CSSProperties } from 'react';
import { useTranslation } from 'react-i18next';
import { useStore } from 'zustand';
import { BoardSurface } from '../board';
import { FindReplaceHost } from '../find-replace';
import { BoardAssetFolderRenameDialog, SidePanel } from '../side-panel';
import { Header } from '../header';
import { setSmoothScrollPreference, useRevealRequests } from '../reveal';
import { BackupFailedPrompt, useDocumentSession } from '../document-state';
import { dimmingInputsOf, effectiveFocusMode, focusDimmingLevel, isDimmingActive } from './dimming';
import { DocumentsDrawer } from './DocumentsDrawer';
import { UtilityPanel } from './UtilityPanel';
import { DocumentPlayHost } from '../play/window/DocumentPlayHost';
import { AiWorkspaceHost, AiWorkspaceProvider, useWorkspaceStore } from '../ai/workspace';

export function WorkspaceFrame() {
  const { t } = useTranslation();
  const session = useDocumentSession();
  const state = useStore(session.store);
  const board = state.boards[state.activeBoard];
  const stateRef = useRef(state);
  stateRef.current = state;
  useRevealRequests(stateRef, session.dispatch);
  useEffect(() => setSmoothScrollPreference(state.smoothScroll), [state.smoothScroll]);
  const dimming = dimmingInputsOf(state);
  const active = isDimmingActive(dimming);
  const mode = effectiveFocusMode(state.focusMode, dimming.focusedColumnInReadView);
  const style = { '--focus-dimming-level': String(focusDimmingLevel(state.focusDimmingIntensity)) } as CSSProperties;

  return (
    <AiWorkspaceProvider session={session}>
      <div className="workspace-window" style={style}>
        <Header />
        <div className="workspace-row">
          <SidePanel state={state} session={session} />
          <main
            className="main-area"
            aria-label={board?.name ?? t('workspace.board')}
            data-focus-dimming-active={active ? 'true' : undefined}
            data-focus-mode={active ? mode : undefined}
          >
            <BoardSurface />
          </main>
          <DockedAiPanel session={session} />
          <UtilityPanel />
        </div>
        <FindReplaceHost />
        <DocumentPlayHost />
        <DocumentsDrawer />
        <BackupFailedPrompt session={session} />
        <BoardAssetFolderRenameDialog session={session} />
      </div>
    </AiWorkspaceProvider>
  );
}

function DockedAiPanel({ session }: { session: ReturnType<typeof useDocumentSession> }) {
  const store = useWorkspaceStore();
  return store ? <AiWorkspaceHost store={store} session={session} /> : null;
}
