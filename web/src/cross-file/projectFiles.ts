// Answering a project rename or duplicate: which project files this window holds and which of
// them have unsaved changes. Only workspace windows may ask, so no other window learns the paths
// of the open documents.
import { emit, listen, type DocumentHandle } from '../bridge';
import { handlePath } from '../document-handle';
import type { DocumentSession } from '../document-state';
import { flushStoryMapWrites } from '../exit-flow/storyMapFlush';
import { pathHandle } from '../document-handle';

export const PROJECT_FILES_QUERY_EVENT = 'project-files:query';
export const PROJECT_FILES_RESPONSE_EVENT = 'project-files:response';

export function isWorkspaceWindowLabel(label: string): boolean {
  return label === 'main' || label.startsWith('doc-');
}

export interface ProjectFilesSources {
  session: DocumentSession;
  label: string;
  backStack: () => ReadonlyArray<{ handle: DocumentHandle }>;
  sessionDocuments: () => ReadonlyArray<{ handle: DocumentHandle }>;
  isEditingCard: () => boolean;
}

export interface ProjectFilesAnswer {
  requestId: string;
  label: string;
  paths: string[];
  dirtyPaths: string[];
  error: string | null;
}

export async function answerProjectFilesQuery(query: unknown, sources: ProjectFilesSources): Promise<ProjectFilesAnswer | null> {
  if (!query || typeof query !== 'object') return null;
  const { requestId, kind } = query as { requestId?: unknown; kind?: unknown };
  if (typeof requestId !== 'string') return null;
  const state = sources.session.getState();
  const current = handlePath(state.documentHandle);
  const paths = [current, state.activeSession?.path ?? '', ...sources.backStack().map((e) => handlePath(e.handle)), ...sources.sessionDocuments().map((e) => handlePath(e.handle))];
  const unique = [...new Set(paths.filter((p) => p !== ''))];
  const dirty = current !== '' && (state.isDirty || sources.isEditingCard()) ? [current] : [];
  let error: string | null = null;
  if (kind === 'duplicate') {
    for (const path of unique.filter((p) => /\.md$/i.test(p))) {
      try {
        await flushStoryMapWrites(pathHandle(path));
      } catch (e) {
        error = e instanceof Error ? e.message : String(e);
      }
    }
  }
  return { requestId, label: sources.label, paths: unique, dirtyPaths: dirty, error };
}

export function listenForProjectFilesQueries(sources: ProjectFilesSources): () => void {
  return listen(PROJECT_FILES_QUERY_EVENT, (payload, sender) => {
    // The shell stamps the sender's label on the event; only workspace windows plan projects.
    if (!isWorkspaceWindowLabel(sender)) return;
    void answerProjectFilesQuery(payload, sources).then((answer) => {
      if (answer) void emit(PROJECT_FILES_RESPONSE_EVENT, answer).catch(() => undefined);
    });
  });
}
