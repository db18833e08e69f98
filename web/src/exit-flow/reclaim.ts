// Marking a document open again after a quit was called off: the window that had let go of it
// keeps showing it and must hold it again, or another window could open it for editing too.
import { readDocumentSnapshot, saveDocumentIfUnmodified, withOpenMarker, type DocumentSession } from '../document-state';

export async function reclaimOpenMarker(session: DocumentSession): Promise<void> {
  await session.queue.run(async () => {
    const state = session.getState();
    const handle = state.documentHandle;
    if (!handle || state.readOnly || state.fileOpen || state.fileRevision === null) return;
    try {
      const snapshot = await readDocumentSnapshot(handle);
      const text = withOpenMarker(snapshot.content, true);
      if (text === null) return;
      if (text !== snapshot.content) {
        const outcome = await saveDocumentIfUnmodified(handle, snapshot.revision, text, { skipBackup: true });
        if (outcome.status !== 'saved') return;
        session.fileTextWritten(text);
        session.dispatch({ type: 'SET_FILE_OPEN', fileOpen: true });
        session.recordSave(outcome.revision, { handle, expected: snapshot.revision, content: text });
        return;
      }
      session.dispatch({ type: 'SET_FILE_OPEN', fileOpen: true });
    } catch {
      // A file that cannot be read or written now keeps its marker as it is.
    }
  });
}
