// Letting go of a document this window holds open for editing: its open marker is cleared, with
// the window's changes saved first when the writer asked for that.
import { errorMessage } from '../bridge';
import { readFrontMatter } from '../document';
import { translate } from '../i18n';
import type { DocumentSession } from './documentSession';
import { documentText } from './keptFrontMatter';
import { readDocumentSnapshot, saveDocumentIfUnmodified } from './fileOperations';
import { isMarkedOpen, withOpenMarker } from './openMarker';
import { sameRevision } from './revisions';
import { canWriteDocument } from './state';

export type ReleaseOutcome =
  | { status: 'released' }
  | { status: 'unchanged' }
  | { status: 'conflict' }
  | { status: 'backupFailed'; message: string }
  | { status: 'failed'; message: string };

export interface ReleaseOptions {
  /** Write the window's unsaved changes with the marker cleared (else only the marker changes). */
  save?: boolean;
}

/**
 * Clears the open marker. With `save` and unsaved changes, the model is written conditionally (with
 * a backup); otherwise the file is read again and only its marker line changes, and nothing is
 * written when the file is not marked open.
 */
export function releaseOpenMarker(session: DocumentSession, options: ReleaseOptions = {}): Promise<ReleaseOutcome> {
  session.cancelPendingAutoSave();
  return session.queue.run(async (): Promise<ReleaseOutcome> => {
    const state = session.getState();
    const handle = state.documentHandle;
    if (!handle || state.readOnly || !state.fileOpen) return { status: 'unchanged' };

    if (options.save && state.isDirty && canWriteDocument(state)) {
      const request = {
        handle,
        expected: state.fileRevision!,
        content: documentText(state, false),
        retention: state.settings.backupRetention,
      };
      try {
        const outcome = await session.writeModel(request, false);
        if (outcome.status === 'conflict') {
          session.dispatch({ type: 'SET_FILE_CONFLICT', kind: 'save-conflict' });
          return { status: 'conflict' };
        }
        if (outcome.status === 'backupFailed') return { status: 'backupFailed', message: outcome.message };
        // Marker first, so the saved text and the state serialise alike.
        session.dispatch({ type: 'SET_FILE_OPEN', fileOpen: false });
        session.recordSave(outcome.revision, request);
        return { status: 'released' };
      } catch (error) {
        return { status: 'failed', message: errorMessage(error) };
      }
    }

    try {
      const snapshot = await readDocumentSnapshot(handle);
      if (!isMarkedOpen(snapshot.content)) {
        session.dispatch({ type: 'SET_FILE_OPEN', fileOpen: false });
        return { status: 'unchanged' };
      }
      const text = withOpenMarker(snapshot.content, false);
      if (text === null) return { status: 'failed', message: translate('app.errors.openMarkerUnchanged') };
      const outcome = await saveDocumentIfUnmodified(handle, snapshot.revision, text, {
        backupRetention: readFrontMatter(snapshot.content).settings.backupRetention,
      });
      if (outcome.status === 'backupFailed') return { status: 'backupFailed', message: outcome.message };
      // The file changed between the read and the write: whoever changed it holds it now.
      if (outcome.status === 'conflict') return { status: 'failed', message: translate('app.errors.openMarkerUnchanged') };
      session.fileTextWritten(text);
      session.dispatch({ type: 'SET_FILE_OPEN', fileOpen: false });
      // The window's revision moves on only when it was the file's revision before this write.
      if (sameRevision(session.getState().fileRevision, snapshot.revision))
        session.recordSave(outcome.revision, { handle, expected: snapshot.revision, content: text });
      return { status: 'released' };
    } catch (error) {
      return { status: 'failed', message: errorMessage(error) };
    }
  });
}
