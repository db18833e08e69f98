// The provider stack of a main or document window.
import { useState } from 'react';
import { AppProvider, setDocumentToastNotifier } from '../document-state';
import type { DocumentSessionOptions } from '../document-state';
import { FILE_DRAFT_EDITOR_ATTRIBUTE } from '../shortcuts';
import { DocumentNavigator } from './DocumentNavigator';
import { WindowCrossFileSources } from '../cross-file/WindowSources';
import { LoadProgressOverlay } from './LoadProgressOverlay';
import { SurfaceHost } from './SurfaceHost';
import { SurfaceProvider } from './SurfaceProvider';
import { ToastHost } from './ToastHost';
import { showToast } from './toasts';
import { WorkspaceWindow, type WorkspaceWindowProps } from './WorkspaceWindow';
import './workspace.css';

setDocumentToastNotifier((text) => void showToast(text));

const sessionOptions = (): DocumentSessionOptions => ({
  notify: (text) => void showToast(text),
  isEditingCard: () => document.querySelector(`[${FILE_DRAFT_EDITOR_ATTRIBUTE}]`) !== null,
});

export function AppRoot(props: WorkspaceWindowProps) {
  const [options] = useState(sessionOptions);
  return (
    <>
      <AppProvider options={options}>
        <SurfaceProvider>
          <DocumentNavigator>
            <WindowCrossFileSources>
              <WorkspaceWindow {...props} />
            </WindowCrossFileSources>
          </DocumentNavigator>
          <SurfaceHost />
        </SurfaceProvider>
      </AppProvider>
      <ToastHost />
      <LoadProgressOverlay />
    </>
  );
}
