// What the writer can do when a save could not go ahead: the backup-failure prompt's three
// choices and the conflict banner's resolutions. None of them loses the window's text.
import { errorMessage, type FileSnapshot } from '../bridge';
import { translate } from '../i18n';
import type { DocumentSession, SaveRequest } from './documentSession';
import { saveDocumentCopyAs, saveReadOnlyCopy, writeDocumentFile, type DocumentCopy } from './fileOperations';
import { documentText } from './keptFrontMatter';
import { withOpenMarker } from './openMarker';
import type { DocumentWindowState } from './state';

export type BackupFailureChoice = 'cancel' | 'saveCopy' | 'saveAnyway';

// A copy is a new document that no window holds open.
function copyText(text: string): string {
  return withOpenMarker(text, false) ?? text;
}

function stateForCopy(state: DocumentWindowState): string {
  return documentText(state, false);
}

export async function chooseBackupFailureAction(session: DocumentSession, choice: BackupFailureChoice): Promise<void> {
  const prompt = session.promptStore.getState().prompt;
  if (!prompt || prompt.busy) return;
  if (choice === 'cancel') {
    session.closePrompt();
    return;
  }
  const request: SaveRequest = {
    handle: prompt.handle,
    expected: prompt.expectedRevision,
    content: prompt.content,
    retention: prompt.backupRetention,
  };
  if (choice === 'saveAnyway') {
    session.closePrompt();
    await session.queue.run(async () => {
      try {
        const outcome = await session.writeModel(request, true);
        if (outcome.status === 'saved') session.recordSave(outcome.revision, request);
        else if (outcome.status === 'conflict') session.dispatch({ type: 'SET_FILE_CONFLICT', kind: 'save-conflict' });
        else session.openPrompt({ ...request, expected: outcome.revision }, outcome.message);
      } catch (error) {
        session.notify(translate('app.toasts.saveFailed', { message: errorMessage(error) }));
      }
    });
    return;
  }
  session.setPromptBusy(true);
  try {
    const copy = await saveDocumentCopyAs(prompt.handle, copyText(prompt.content), 'backup-failed', (t) => session.notify(t));
    if (copy) {
      session.closePrompt();
      session.notify(translate('app.toasts.separateCopySaved'));
      return;
    }
  } catch (error) {
    session.notify(translate('app.toasts.saveFailed', { message: errorMessage(error) }));
  }
  // A cancelled dialog or a failed copy leaves the decision open.
  session.setPromptBusy(false);
}

/** The window's version as a separate document; the file on disk stays as the other side left it. */
export async function saveConflictCopy(session: DocumentSession): Promise<DocumentCopy | null> {
  const state = session.getState();
  if (!state.documentHandle) return null;
  return saveDocumentCopyAs(state.documentHandle, stateForCopy(state), 'conflict-copy', (t) => session.notify(t));
}

/** The window's version as a read-only copy next to the document. */
export async function saveReadOnlyCopyOfWindow(session: DocumentSession): Promise<FileSnapshot | null> {
  const state = session.getState();
  if (!state.documentHandle) return null;
  return saveReadOnlyCopy(state.documentHandle, stateForCopy(state), (t) => session.notify(t), session.now());
}

/** Replaces the file with the window's version (the backend backs up what it replaces). */
export function overwriteOriginal(session: DocumentSession): Promise<boolean> {
  return session.queue.run(async () => {
    const state = session.getState();
    if (!state.documentHandle || state.readOnly) return false;
    const content = documentText(state);
    try {
      const revision = await writeDocumentFile(state.documentHandle, content, {
        backupRetention: state.settings.backupRetention,
      });
      session.modelWritten(content);
      session.recordSave(revision, { handle: state.documentHandle, expected: state.fileRevision!, content });
      return true;
    } catch (error) {
      session.notify(translate('app.toasts.saveFailed', { message: errorMessage(error) }));
      return false;
    }
  });
}
