// Project folder access in a document window: on platforms with folder grants the window looks
// up the grant of its document, asks for the folder when none exists, and keeps it retained while
// the document is open. On the desktop no folder needs a grant.
import { useCallback, useEffect, useRef, useState, useSyncExternalStore } from 'react';
import { invoke, type DocumentHandle } from '../bridge';
import { handlePath } from '../document-handle/handles';
import { assetDocumentKey } from './assetKeys';
import type { AssetAccess } from './assetLoader';
import type { PreloadBoard } from './preloadReferences';
import type { ProjectAccessState } from './types';

export interface ProjectAssetAccess {
  state: ProjectAccessState;
  dialogOpen: boolean;
  /** The last choice was a folder that does not hold the document. */
  invalidSelection: boolean;
  /** The name of the folder the user must choose, when the backend named it. */
  expectedFolderName: string | null;
  showDialog(): void;
  hideDialog(): void;
  chooseFolder(): Promise<void>;
}

function lastSegment(path: string): string | null {
  const parts = path.split('/').filter((part) => part !== '');
  return parts.length > 0 ? parts[parts.length - 1]! : null;
}

const ignore = () => undefined;

export function createProjectAssetAccessHook(access: AssetAccess) {
  return function useProjectAssetAccess(
    handle: DocumentHandle | null,
    boards: readonly PreloadBoard[],
  ): ProjectAssetAccess {
    const documentKey = handle ? assetDocumentKey(handle, '') : '';
    const state = useSyncExternalStore(access.subscribeProjectAccessState, access.getProjectAccessState);
    const [dialogOpen, setDialogOpen] = useState(false);
    const [invalidSelection, setInvalidSelection] = useState(false);
    const [expectedFolderName, setExpectedFolderName] = useState<string | null>(null);
    // Read when an answer arrives, so an answer for an earlier document is recognised and dropped.
    const latest = useRef({ handle, boards, documentKey });
    latest.current = { handle, boards, documentKey };

    const preload = useCallback(
      (forHandle: DocumentHandle) => void access.preloadDocumentAssets(latest.current.boards, forHandle, handlePath(forHandle)),
      [],
    );

    useEffect(() => {
      setDialogOpen(false);
      setInvalidSelection(false);
      setExpectedFolderName(null);
      access.resetAssetStatuses();
      const current = latest.current.handle;
      if (!current) {
        access.setProjectAccessState('unknown');
        return;
      }
      if (!access.ios) {
        access.setProjectAccessState('notRequired');
        return;
      }

      let live = true;
      invoke('find_project_grant', { handle: current }).then(
        (grant) => {
          if (!live) return;
          if (grant.status === 'granted') {
            invoke('retain_project_access', { handle: current }).catch(ignore);
            access.setProjectAccessState('granted');
            preload(current);
          } else if (grant.status === 'missing') {
            access.setProjectAccessState('missing');
            setExpectedFolderName(lastSegment(grant.expectedDirectory));
            setDialogOpen(true);
          } else {
            access.setProjectAccessState('notRequired');
            preload(current);
          }
        },
        () => live && access.setProjectAccessState('unknown'),
      );
      return () => {
        live = false;
        invoke('release_project_access', { handle: current }).catch(ignore);
      };
      // The document key names the document; a new handle object for it changes nothing.
    }, [documentKey, preload]);

    useEffect(
      () =>
        access.subscribeAssetAccessPrompt(() => {
          setInvalidSelection(false);
          setDialogOpen(true);
        }),
      [],
    );

    const showDialog = useCallback(() => {
      setInvalidSelection(false);
      setDialogOpen(true);
    }, []);
    const hideDialog = useCallback(() => setDialogOpen(false), []);

    const chooseFolder = useCallback(async () => {
      const current = latest.current.handle;
      if (!current) return;
      const startedFor = latest.current.documentKey;
      let result;
      try {
        result = await invoke('request_project_directory_access', { handle: current });
      } catch {
        result = null;
      }
      if (latest.current.documentKey !== startedFor) return;
      switch (result?.status) {
        case 'granted':
          setDialogOpen(false);
          access.setProjectAccessState('granted');
          invoke('retain_project_access', { handle: current }).catch(ignore);
          access.retryBlockedAssets();
          preload(current);
          return;
        case 'invalidSelection':
          setInvalidSelection(true);
          return;
        default:
          setDialogOpen(false);
          access.setProjectAccessState('missing');
      }
    }, [preload]);

    return { state, dialogOpen, invalidSelection, expectedFolderName, showDialog, hideDialog, chooseFolder };
  };
}
