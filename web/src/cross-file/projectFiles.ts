// Answering a project rename or duplicate: which project files this window holds and which of
// them have unsaved changes. Only workspace windows may ask, so no other window learns the paths
// of the open documents.
import { emit, listen, type DocumentHandle } from '../bridge';
import { handlePath, pathHandle } from '../document-handle';
import type { DocumentSession } from '../document-state';
import { saveStoryMapNow } from '../story-map/store/registry';
import { normalizeProjectPath } from '../projects/paths';
import { supportsSeparateWindows } from '../windows/platform';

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
  const { requestId, kind, paths: asked } = query as { requestId?: unknown; kind?: unknown; paths?: unknown };
  if (typeof requestId !== 'string') return null;
  const state = sources.session.getState();
  const current = handlePath(state.documentHandle);
  const handles = [
    state.documentHandle,
    state.activeSession?.path ? pathHandle(state.activeSession.path) : null,
    ...sources.backStack().map((e) => e.handle),
    ...sources.sessionDocuments().map((e) => e.handle),
  ].filter((h): h is DocumentHandle => h !== null && handlePath(h) !== '');
  const unique = [...new Set(handles.map((h) => handlePath(h)))];
  const dirty = current !== '' && (state.isDirty || sources.isEditingCard()) ? [current] : [];
  let error: string | null = null;
  if (kind === 'duplicate') {
    // Only the maps of the project asked about are written; the first failure ends the writing, so
    // a copy is never made from a side file older than what the window shows.
    const wanted = new Set((Array.isArray(asked) ? asked : []).filter((p): p is string => typeof p === 'string').map(normalizeProjectPath));
    for (const handle of handles) {
      if (!wanted.has(normalizeProjectPath(handlePath(handle)))) continue;
      try {
        await saveStoryMapNow(handle);
      } catch (e) {
        error = e instanceof Error ? e.message : String(e);
        break;
      }
    }
  }
  return { requestId, label: sources.label, paths: unique, dirtyPaths: dirty, error };
}

export function listenForProjectFilesQueries(sources: ProjectFilesSources): () => void {
  // Project operations exist on the desktop only; elsewhere no window answers.
  if (!supportsSeparateWindows()) return () => undefined;
  return listen(PROJECT_FILES_QUERY_EVENT, (payload, sender) => {
    // The shell stamps the sender's label on the event; only workspace windows plan projects.
    if (!isWorkspaceWindowLabel(sender)) return;
    void answerProjectFilesQuery(payload, sources).then((answer) => {
      if (answer) void emit(PROJECT_FILES_RESPONSE_EVENT, answer).catch(() => undefined);
    });
  });
}
