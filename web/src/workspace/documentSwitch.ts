// Switching the document shown inside this window (in-window mode): the current one is saved and
// let go of first, and a target held open elsewhere opens read-only.
import { errorMessage, type DocumentHandle, type FileContent } from '../bridge';
import { handleFileName, sameDocumentHandle } from '../document-handle';
import {
  canWriteDocument,
  isMarkedOpen,
  readDocumentSnapshot,
  releaseOpenMarker,
  type DocumentSession,
} from '../document-state';
import { translate } from '../i18n';
import { FILE_DRAFT_EDITOR_ATTRIBUTE } from '../shortcuts';
import { nextBackStack, type BackEntry, type StackBehavior } from './backStack';
import { nextFrame } from './frames';
import { hideLoadProgress, isLargeDocument, setLoadPhase, showLoadProgress } from './loadProgress';
import { currentSessionLocation } from '../sessions/location';
import { showPlace, type PlaceRequest } from './showLocation';

export interface SwitchOptions extends PlaceRequest {
  preloaded?: FileContent;
  readOnly?: boolean;
  fromSession?: boolean;
  stackBehavior?: StackBehavior;
  clearSession?: boolean;
}

export interface SwitchContext {
  session: DocumentSession;
  notify: (text: string) => void;
  backStack: readonly BackEntry[];
  setBackStack: (stack: BackEntry[]) => void;
}

function inlineEditOpen(): boolean {
  return typeof document !== 'undefined' && document.querySelector(`[${FILE_DRAFT_EDITOR_ATTRIBUTE}]`) !== null;
}

/** Saves and releases the current document; false (with a toast) when it cannot be left now. */
export async function prepareToLeave(session: DocumentSession, notify: (text: string) => void): Promise<boolean> {
  const state = session.getState();
  if (!state.documentHandle) return true;
  if (inlineEditOpen()) {
    notify(translate('workspace.toasts.finishEditsFirst'));
    return false;
  }
  if (state.fileConflict) {
    notify(translate('workspace.toasts.resolveConflictFirst'));
    return false;
  }
  if (state.readOnly && state.isDirty) {
    notify(translate('workspace.toasts.readOnlyChangesBlock'));
    return false;
  }
  session.cancelPendingAutoSave();
  const outcome = await releaseOpenMarker(session, { save: true });
  if (outcome.status === 'conflict') {
    notify(translate('workspace.toasts.saveFailedBeforeSwitch'));
    return false;
  }
  if (outcome.status === 'backupFailed') {
    notify(translate('app.toasts.backupSaveBlocked', { message: outcome.message }));
    return false;
  }
  // A document whose marker was never set is not written by the release: its changes still are.
  const after = session.getState();
  if (after.isDirty && canWriteDocument(after)) {
    await session.manualSave();
    if (session.getState().isDirty) {
      notify(translate('workspace.toasts.saveFailedBeforeSwitch'));
      return false;
    }
  }
  return true;
}

/** Opens `handle` in this window; answers whether it did. */
export async function switchDocument(context: SwitchContext, handle: DocumentHandle, options: SwitchOptions = {}): Promise<boolean> {
  const { session, notify } = context;
  const behavior = options.stackBehavior ?? 'clear';
  const before = session.getState();
  if (sameDocumentHandle(before.documentHandle, handle)) {
    showPlace(session, options);
    return true;
  }

  let snapshot = options.preloaded;
  let showing = false;
  try {
    if (!snapshot) {
      showLoadProgress(handleFileName(handle));
      showing = true;
      await nextFrame();
      try {
        snapshot = await readDocumentSnapshot(handle);
      } catch (error) {
        notify(translate('header.toasts.openFileFailed', { message: errorMessage(error) }));
        return false;
      }
      if (isLargeDocument(snapshot.content)) {
        setLoadPhase('parsing', snapshot.content.length);
        await nextFrame();
      } else {
        hideLoadProgress();
        showing = false;
      }
    }

    const left: BackEntry | null = before.documentHandle
      ? { handle: before.documentHandle, readOnly: before.readOnly, location: currentSessionLocation(before) }
      : null;
    if (!(await prepareToLeave(session, notify))) return false;

    const heldElsewhere = !options.readOnly && isMarkedOpen(snapshot.content);
    const readOnly = !!options.readOnly || heldElsewhere;
    await session.openDocument(handle, { preloaded: snapshot, readOnly, respectOpenMarker: false });
    if (heldElsewhere) notify(translate('workspace.toasts.openedReadOnlyLocked'));
    showPlace(session, options);
    context.setBackStack(nextBackStack(context.backStack, behavior, left));
    if (options.clearSession) session.dispatch({ type: 'SET_ACTIVE_SESSION', session: null });
    return true;
  } finally {
    if (showing) hideLoadProgress();
  }
}
