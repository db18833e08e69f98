// Keeps a window's story translation in step with its story language: when a language is
// chosen and the loaded translation is for another, the latest file beside the document is read.
import { useEffect } from 'react';
import { invoke, type DocumentHandle } from '../bridge';
import { handlePath, pathHandle } from '../document-handle';
import type { DocumentSession, DocumentWindowState } from '../document-state';
import { readLatestStoryTranslation, type FolderAccess } from './translationFiles';

/** The document's folder as the backend lets it be reached: listed by the document's handle (an
 * unsaved document has no folder to list). */
export function documentFolderAccess(handle: DocumentHandle | null): FolderAccess {
  return {
    list: async () => (handle ? (await invoke('list_story_translation_files', { handle })).fileNames : []),
    read: async (path) => {
      const read = await invoke('read_file_snapshot_with_scope', { handle: pathHandle(path) });
      return { content: read.content, revision: read.revision };
    },
    write: async (path, content) => {
      await invoke('write_file_with_scope', { handle: pathHandle(path), content, skipBackup: true });
    },
  };
}

function split(path: string): { folder: string; base: string } | null {
  const cut = Math.max(path.lastIndexOf('/'), path.lastIndexOf('\\'));
  const name = path.slice(cut + 1);
  if (cut < 0 || name === '') return null;
  return { folder: path.slice(0, cut), base: name.replace(/\.md$/i, '') };
}

function loadedLanguage(doc: unknown): string | null {
  return doc && typeof doc === 'object' && typeof (doc as { targetLanguage?: unknown }).targetLanguage === 'string'
    ? (doc as { targetLanguage: string }).targetLanguage.toLowerCase()
    : null;
}

export async function loadStoryTranslation(state: DocumentWindowState): Promise<unknown> {
  const path = handlePath(state.documentHandle);
  const where = path ? split(path) : null;
  const language = state.storyTranslation.language;
  if (!where || !language || !state.documentHandle) return null;
  const found = await readLatestStoryTranslation(documentFolderAccess(state.documentHandle), where.folder, where.base, language);
  return found?.doc ?? null;
}

export function useStoryTranslationLoader(session: DocumentSession): void {
  useEffect(() => {
    let wanted: string | null = null;
    const check = (state: DocumentWindowState) => {
      const language = state.storyTranslation.language?.toLowerCase() ?? null;
      const key = language ? `${handlePath(state.documentHandle)}\u0000${language}` : null;
      if (key === null || key === wanted || loadedLanguage(state.storyTranslation.doc) === language) {
        if (key === null) wanted = null;
        return;
      }
      wanted = key;
      loadStoryTranslation(state).then(
        (doc) => {
          // A newer choice of language or document has its own read under way.
          if (wanted === key) session.dispatch({ type: 'SET_STORY_TRANSLATION_DOC', doc });
        },
        (error: unknown) => console.warn('Failed to load story translation', error),
      );
    };
    check(session.getState());
    return session.store.subscribe((next) => check(next));
  }, [session]);
}
