// What the workspace window answers from other windows and the page: who shows which document,
// navigation requests, file drops outside the board and the system context menu.
import { useEffect } from 'react';
import { emit, listen } from '../bridge';
import { handlePath } from '../document-handle';
import type { DocumentSession } from '../document-state';
import { translate } from '../i18n';
import { bringWindowToFront } from '../windows';
import { findCardByLinkId, showPlace } from './showLocation';
import { showToast } from './toasts';

const NATIVE_MENU_ALLOWED =
  'input, textarea, select, option, [role="textbox"], [data-file-draft-editor], [contenteditable]:not([contenteditable="false"]), [data-allow-native-context-menu="true"]';

function carriesFiles(event: DragEvent): boolean {
  return !!event.dataTransfer && [...event.dataTransfer.types].includes('Files');
}

export function useWindowEvents(session: DocumentSession, label: string): void {
  useEffect(() => {
    const stops = [
      listen<{ requestId?: unknown }>('document-window:identity-request', (payload) => {
        const handle = session.getState().documentHandle;
        if (!handle || !payload || typeof payload !== 'object') return;
        void emit('document-window:identity-response', {
          requestId: payload.requestId,
          label,
          documentPath: handlePath(handle),
        }).catch(() => undefined);
      }),
      listen<{ linkId?: unknown; restoreState?: unknown }>('document-window:navigate', (payload) => {
        if (!payload || typeof payload !== 'object' || !session.getState().documentHandle) return;
        const linkId = typeof payload.linkId === 'string' ? payload.linkId : undefined;
        if (linkId && payload.restoreState === undefined && !findCardByLinkId(session.getState().boards, linkId)) {
          showToast(translate('workspace.toasts.internalLinkTargetMissing'));
          void bringWindowToFront(label);
          return;
        }
        showPlace(session, { linkId: payload.restoreState === undefined ? linkId : undefined, restoreState: payload.restoreState });
        void bringWindowToFront(label);
      }),
    ];
    return () => {
      for (const stop of stops) stop();
    };
  }, [session, label]);

  useEffect(() => {
    const dragOver = (event: DragEvent) => {
      if (event.defaultPrevented || !carriesFiles(event)) return;
      event.preventDefault();
      event.dataTransfer!.dropEffect = 'none';
    };
    const drop = (event: DragEvent) => {
      // A drop target inside the board that took the files has already said so.
      if (event.defaultPrevented || !carriesFiles(event)) return;
      event.preventDefault();
      showToast(translate('app.toasts.unsupportedAssetDrop'));
    };
    const contextMenu = (event: MouseEvent) => {
      const target = event.target as Element | null;
      if (target && typeof target.closest === 'function' && target.closest(NATIVE_MENU_ALLOWED)) return;
      event.preventDefault();
    };
    window.addEventListener('dragover', dragOver);
    window.addEventListener('drop', drop);
    window.addEventListener('contextmenu', contextMenu);
    return () => {
      window.removeEventListener('dragover', dragOver);
      window.removeEventListener('drop', drop);
      window.removeEventListener('contextmenu', contextMenu);
    };
  }, []);
}
