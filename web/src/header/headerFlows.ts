// The flows the header starts: reloading from disk, the conflict banner's choices, the read-only
// copy and the way home. Each tells the writer what happened in a toast.
import { errorMessage, type DocumentHandle, type FileRevision } from '../bridge';
import {
  backgroundReader,
  overwriteOriginal,
  readDocumentSnapshot,
  releaseOpenMarker,
  sameRevision,
  saveConflictCopy,
  saveReadOnlyCopyOfWindow,
  type DocumentSession,
} from '../document-state';
import { isInlineEditOpen } from '../exit-flow';
import { translate } from '../i18n';
import { reloadStep } from './homeDecision';

export type Ask = (question: { title: string; message: string; confirm: string; danger?: boolean }) => Promise<boolean>;

const say = (session: DocumentSession, key: string, values?: Record<string, unknown>) => session.notify(translate(key, values));

export async function reloadFromDisk(session: DocumentSession, ask: Ask, forced = false): Promise<void> {
  if (isInlineEditOpen()) {
    say(session, 'header.toasts.finishInlineEditReload');
    return;
  }
  session.cancelPendingAutoSave();
  const state = session.getState();
  const handle = state.documentHandle;
  if (!handle) return;
  try {
    let confirmed = false;
    for (;;) {
      const snapshot = await readDocumentSnapshot(handle);
      const now = session.getState();
      const step = reloadStep({ forced, confirmed, dirty: now.isDirty, revisionChanged: !sameRevision(snapshot.revision, now.fileRevision) });
      if (step === 'conflict') {
        session.dispatch({ type: 'SET_FILE_CONFLICT', kind: 'external-change' });
        return;
      }
      if (step === 'upToDate') {
        say(session, 'header.toasts.alreadyUpToDate');
        return;
      }
      if (step === 'confirm') {
        const yes = await ask({
          title: translate('header.reloadActiveFile'),
          message: translate('header.confirm.reloadDiscard'),
          confirm: translate('header.conflict.reloadFromDisk'),
          danger: true,
        });
        if (!yes) return;
        confirmed = true;
        continue;
      }
      const read = await backgroundReader().read(snapshot.content);
      const latest = session.getState();
      session.load(handle, snapshot, read, latest.documentReadOnly, latest.fileOpen);
      say(session, 'header.toasts.activeFileReloaded');
      return;
    }
  } catch (error) {
    say(session, 'header.toasts.activeFileReloadFailed', { message: errorMessage(error) });
  }
}

export async function overwriteOriginalFile(session: DocumentSession, ask: Ask): Promise<void> {
  const state = session.getState();
  if (state.readOnly) return;
  if (isInlineEditOpen()) {
    say(session, 'header.toasts.finishInlineEditOverwrite');
    return;
  }
  const external = state.fileConflict?.kind === 'external-change';
  const yes = await ask({
    title: translate('header.conflict.overwriteOriginal'),
    message: translate(external ? 'header.confirm.overwriteExternal' : 'header.confirm.overwriteDefault'),
    confirm: translate('header.conflict.overwriteOriginal'),
    danger: true,
  });
  if (!yes) return;
  // A failed write has told the writer itself.
  if (await overwriteOriginal(session)) say(session, 'header.toasts.originalOverwritten');
}

/** Opens a copy in this window, letting go of the document shown now (its own text, marker only). */
async function openCopy(session: DocumentSession, handle: DocumentHandle, content: string, revision: FileRevision) {
  await releaseOpenMarker(session).catch(() => undefined);
  await session.openDocument(handle, { preloaded: { content, revision } });
}

export async function saveConflictCopyAndOpen(session: DocumentSession): Promise<void> {
  if (isInlineEditOpen()) {
    say(session, 'header.toasts.finishInlineEditConflictCopy');
    return;
  }
  try {
    const copy = await saveConflictCopy(session);
    if (!copy) return;
    await openCopy(session, copy.handle, copy.snapshot.content, copy.snapshot.revision);
    say(session, 'header.toasts.conflictCopySaved');
  } catch (error) {
    say(session, 'header.toasts.conflictCopyFailed', { message: errorMessage(error) });
  }
}

export async function saveReadOnlyCopyAndOpen(session: DocumentSession): Promise<boolean> {
  if (isInlineEditOpen()) {
    say(session, 'header.toasts.finishInlineEditReadOnlyCopy');
    return false;
  }
  try {
    const copy = await saveReadOnlyCopyOfWindow(session);
    if (!copy) return false;
    await session.openDocument(copy.handle, { preloaded: { content: copy.content, revision: copy.revision } });
    say(session, 'header.toasts.readOnlyCopySaved');
    return true;
  } catch (error) {
    say(session, 'header.toasts.readOnlyCopyFailed', { message: errorMessage(error) });
    return false;
  }
}

/**
 * Leaves the document for the start screen. With `save` the window's changes are written first;
 * otherwise only the open marker of the file's own text is cleared. Answers whether it went home.
 */
export async function goHome(session: DocumentSession, save: boolean): Promise<boolean> {
  session.cancelPendingAutoSave();
  const state = session.getState();
  const editable = state.documentHandle !== null && state.fileRevision !== null && state.fileOpen && !state.readOnly;
  if (editable) {
    const clean = !state.isDirty && state.fileConflict === null;
    const outcome = await releaseOpenMarker(session, { save: save || clean });
    if (outcome.status === 'backupFailed') {
      say(session, 'app.toasts.backupSaveBlocked', { message: outcome.message });
      return false;
    }
    if (outcome.status === 'conflict') {
      say(session, 'app.toasts.resolveConflictBeforeClose');
      return false;
    }
  }
  session.dispatch({ type: 'RETURN_HOME' });
  return true;
}
