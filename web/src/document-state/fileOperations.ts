// The file operations of a document window: reads, conditional and plain writes, copies, backups.
// Each answers what the backend answered; errors reject with the backend's text.
import { errorMessage, invoke, type DocumentHandle, type FileContent, type FileRevision, type FileSnapshot, type SaveOutcome } from '../bridge';
import { saveFileDialog } from '../bridge/dialogs';
import { NEW_DOCUMENT_FILE_NAME, newDocumentTemplate } from '../document';
import { fileUrlToPath, handleFileName, handlePath, pathHandle } from '../document-handle';
import { translate } from '../i18n';
import { rememberRecentDocument } from '../recent-documents';
import { copyStoryMapSidecar } from './storyMapCopy';

export type Notify = (text: string) => void;

export interface WriteOptions {
  backupRetention?: number | null;
  skipBackup?: boolean;
}

export type CopySuffix = 'conflict-copy' | 'backup-failed';

export interface DocumentCopy {
  handle: DocumentHandle;
  snapshot: FileContent;
}

export function readDocumentSnapshot(handle: DocumentHandle): Promise<FileContent> {
  return invoke('read_file_snapshot_with_scope', { handle });
}

export function saveDocumentIfUnmodified(
  handle: DocumentHandle,
  expectedRevision: FileRevision,
  content: string,
  options: WriteOptions = {},
): Promise<SaveOutcome> {
  return invoke('write_file_if_unmodified', {
    handle,
    expectedRevision,
    content,
    backupRetention: options.backupRetention ?? null,
    skipBackup: options.skipBackup ?? false,
  });
}

export function writeDocumentFile(handle: DocumentHandle, content: string, options: WriteOptions = {}): Promise<FileRevision> {
  return invoke('write_file_with_scope', {
    handle,
    content,
    backupRetention: options.backupRetention ?? null,
    skipBackup: options.skipBackup ?? false,
  });
}

export async function createDocumentBackup(handle: DocumentHandle, content: string, backupRetention: number): Promise<void> {
  await invoke('create_backup_file', { handle, content, backupRetention });
}

export async function revealBackupFolder(handle: DocumentHandle): Promise<void> {
  await invoke('reveal_backup_folder', { handle });
}

const two = (n: number) => String(n).padStart(2, '0');

/** Local date and time as `YYYY-MM-DD_HH-mm-ss`, the form read-only copies are named with. */
export function copyTimestamp(date: Date): string {
  const day = `${String(date.getFullYear()).padStart(4, '0')}-${two(date.getMonth() + 1)}-${two(date.getDate())}`;
  return `${day}_${two(date.getHours())}-${two(date.getMinutes())}-${two(date.getSeconds())}`;
}

/** `Novel.md` with suffix `conflict-copy` is `Novel-conflict-copy.md`; a name without extension gets `.md`. */
export function copyFileName(fileName: string, suffix: string): string {
  const dot = fileName.lastIndexOf('.');
  if (dot <= 0 || dot === fileName.length - 1) return `${fileName.replace(/\.$/, '')}-${suffix}.md`;
  return `${fileName.slice(0, dot)}-${suffix}${fileName.slice(dot)}`;
}

function folderOf(path: string): string {
  const cut = Math.max(path.lastIndexOf('/'), path.lastIndexOf('\\'));
  return cut === -1 ? '' : path.slice(0, cut + 1);
}

const MARKDOWN_FILTER = () => [{ name: translate('app.dialogs.markdownFilter'), extensions: ['md'] }];

async function chooseSavePath(defaultPath: string): Promise<string | null> {
  const chosen = await saveFileDialog({ defaultPath, filters: MARKDOWN_FILTER() });
  return chosen === null ? null : fileUrlToPath(chosen);
}

async function handOverStoryMap(source: DocumentHandle, copy: DocumentHandle, notify: Notify): Promise<void> {
  try {
    await copyStoryMapSidecar(source, copy);
  } catch (error) {
    notify(translate('app.toasts.storyMapCopyFailed', { message: errorMessage(error) }));
  }
}

function remember(handle: DocumentHandle): void {
  rememberRecentDocument(handle).catch(() => undefined);
}

/**
 * Writes `content` as a new document the user names, next to the source by default. Answers null
 * when the dialog was cancelled. Refuses the source's own path: a copy written there would replace
 * the original without a backup or a conflict check.
 */
export async function saveDocumentCopyAs(
  source: DocumentHandle,
  content: string,
  suffix: CopySuffix,
  notify: Notify,
): Promise<DocumentCopy | null> {
  const sourcePath = fileUrlToPath(handlePath(source));
  const path = await chooseSavePath(folderOf(sourcePath) + copyFileName(handleFileName(source), suffix));
  if (path === null) return null;
  if (path === sourcePath) throw new Error(translate('app.toasts.copyWouldReplaceOriginal'));
  const handle = pathHandle(path);
  await writeDocumentFile(handle, content, { skipBackup: true });
  const snapshot = await readDocumentSnapshot(handle);
  await handOverStoryMap(source, handle, notify);
  remember(handle);
  return { handle, snapshot };
}

/** Writes `content` as a new file next to the source, named after it and the local time. */
export async function saveReadOnlyCopy(
  source: DocumentHandle,
  content: string,
  notify: Notify,
  now: Date = new Date(),
): Promise<FileSnapshot> {
  const snapshot = await invoke('save_read_only_copy_next_to_source', {
    handle: source,
    content,
    copyTimestamp: copyTimestamp(now),
  });
  remember(snapshot.handle);
  await handOverStoryMap(source, snapshot.handle, notify);
  return snapshot;
}

/** Asks where, writes the template there and reads it back; null when the dialog was cancelled. */
export async function createNewDocument(language: string): Promise<DocumentCopy | null> {
  const path = await chooseSavePath(NEW_DOCUMENT_FILE_NAME);
  if (path === null) return null;
  const handle = pathHandle(path);
  await writeDocumentFile(handle, newDocumentTemplate(language), { skipBackup: true });
  const snapshot = await readDocumentSnapshot(handle);
  remember(handle);
  return { handle, snapshot };
}
