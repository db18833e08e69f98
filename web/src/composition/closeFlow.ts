// Closing a composition window saves its edits first. When the save cannot happen (the file
// changed on disk, a backup or the write failed) the window stays open and says why; only a
// second close request lets the edits go.
import { errorMessage } from '../bridge';
import type { DocumentSession } from '../document-state';
import { documentText } from '../document-state/keptFrontMatter';
import { canWriteDocument } from '../document-state/state';

export type CloseOutcome = { kind: 'close' } | { kind: 'stay'; reason: 'conflict' } | { kind: 'stay'; reason: 'failed'; message: string };

export async function saveBeforeClose(session: DocumentSession): Promise<CloseOutcome> {
  const state = session.getState();
  if (!state.isDirty || state.readOnly || state.documentHandle === null) return { kind: 'close' };
  if (state.fileConflict !== null) return { kind: 'stay', reason: 'conflict' };
  if (!canWriteDocument(state)) return { kind: 'close' };
  const request = {
    handle: state.documentHandle,
    expected: state.fileRevision!,
    // The open marker stays as the file has it: the workspace window owns it.
    content: documentText(state),
    retention: state.settings.backupRetention,
  };
  try {
    const outcome = await session.writeModel(request, false);
    if (outcome.status === 'saved') {
      session.recordSave(outcome.revision, request);
      return { kind: 'close' };
    }
    if (outcome.status === 'conflict') {
      session.dispatch({ type: 'SET_FILE_CONFLICT', kind: 'save-conflict' });
      return { kind: 'stay', reason: 'conflict' };
    }
    return { kind: 'stay', reason: 'failed', message: outcome.message };
  } catch (error) {
    return { kind: 'stay', reason: 'failed', message: errorMessage(error) };
  }
}
