// Reading and writing session files through the document commands; each one opened or saved joins
// the recent files.
import { invoke, type DocumentHandle, type FileRevision } from '../bridge';
import { openFileDialog, saveFileDialog } from '../bridge/dialogs';
import { fileUrlToPath, handlePath, pathHandle } from '../document-handle';
import { readDocumentSnapshot } from '../document-state';
import { translate } from '../i18n';
import { timingMark } from '../timing/userTiming';
import { rememberRecentDocument } from '../recent-documents';
import type { InternalWorkspace } from '../workspace/surfaceState';
import {
  buildSessionFile,
  isMarkdownPath,
  isSessionFilePath,
  parseSessionFile,
  sessionFileText,
  type SessionAsset,
  type SessionDocument,
} from './sessionFile';
import type { LoadedSession } from './types';

export type OpenedFile =
  | { kind: 'session'; session: LoadedSession }
  /**
   * `forceReadOnly`: the file is not a Markdown document, so no open marker may go into it.
   * `remembered`: settles once the file is in the recent list; the document need not wait for it.
   */
  | { kind: 'document'; handle: DocumentHandle; content: string; revision: FileRevision; forceReadOnly: boolean; remembered: Promise<unknown> };

const remember = (handle: DocumentHandle): Promise<unknown> => rememberRecentDocument(handle).catch(() => undefined);

export async function readSessionFile(handle: DocumentHandle): Promise<LoadedSession> {
  const snapshot = await readDocumentSnapshot(handle);
  return parseSessionFile(snapshot.content, handle);
}

/** A recent or chosen file: a session file is read as a session, anything else as a document. */
export async function openKnownFile(handle: DocumentHandle): Promise<OpenedFile> {
  const path = handlePath(handle);
  if (isSessionFilePath(path)) {
    const session = await readSessionFile(handle);
    await remember(handle);
    return { kind: 'session', session };
  }
  const snapshot = await readDocumentSnapshot(handle);
  const remembered = remember(handle);
  return { kind: 'document', handle, content: snapshot.content, revision: snapshot.revision, forceReadOnly: !isMarkdownPath(path), remembered };
}

export async function chooseDocumentOrSession(): Promise<OpenedFile | null> {
  const chosen = await openFileDialog({
    filters: [
      { name: translate('session.filters.markdownOrSession'), extensions: ['md', 'session.json'] },
      { name: translate('app.dialogs.markdownFilter'), extensions: ['md'] },
      { name: translate('session.filters.session'), extensions: ['session.json', 'json'] },
    ],
  });
  if (chosen === null) return null;
  timingMark('tessmarch:file-chosen');
  return openKnownFile(pathHandle(fileUrlToPath(chosen)));
}

async function writeSessionFile(path: string, text: string): Promise<void> {
  const handle = pathHandle(path);
  await invoke('write_file_with_scope', { handle, content: text, skipBackup: true });
  await remember(handle);
}

export interface SaveSessionExtras {
  assets?: readonly SessionAsset[];
  workspace?: InternalWorkspace | null;
}

/** Asks where to save; null when the writer cancelled. */
export async function saveSessionAs(
  documents: readonly SessionDocument[],
  description: string,
  suggestedName: string,
  extras: SaveSessionExtras = {},
): Promise<string | null> {
  const defaultPath = suggestedName.endsWith('.session.json') ? suggestedName : `${suggestedName}.session.json`;
  const chosen = await saveFileDialog({
    defaultPath,
    filters: [{ name: translate('session.filters.session'), extensions: ['session.json', 'json'] }],
  });
  if (chosen === null) return null;
  const path = fileUrlToPath(chosen);
  const file = buildSessionFile(documents, path, { description, assets: extras.assets, workspace: extras.workspace });
  await writeSessionFile(path, sessionFileText(file));
  return path;
}

/** Writes over the session file at `sessionPath`, keeping its `createdAt` when it can be read. */
export async function overwriteSession(
  documents: readonly SessionDocument[],
  description: string,
  sessionPath: string,
  extras: SaveSessionExtras = {},
): Promise<string> {
  let createdAt: string | undefined;
  try {
    createdAt = (await readSessionFile(pathHandle(sessionPath))).createdAt;
  } catch {
    // An unreadable or invalid file starts afresh.
  }
  const file = buildSessionFile(documents, sessionPath, { description, createdAt, assets: extras.assets, workspace: extras.workspace });
  await writeSessionFile(sessionPath, sessionFileText(file));
  return sessionPath;
}
