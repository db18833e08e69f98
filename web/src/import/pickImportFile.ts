// Choosing a file to import: a Word file is read as Markdown by the backend, anything else
// as text. Errors of either read reach the caller as they came.
import { invoke, openFileDialog, type DialogFilter } from '../bridge';
import { fileUrlToPath, pathHandle } from '../document-handle';

const TEXT_EXTENSIONS = ['md', 'markdown', 'txt', 'text', 'fountain', 'csv', 'tsv', 'json', 'yaml', 'yml', 'html', 'htm', 'xml'];

export const IMPORT_FILE_FILTERS: DialogFilter[] = [
  { name: 'Importable Documents', extensions: [...TEXT_EXTENSIONS, 'docx'] },
  { name: 'Word Document', extensions: ['docx'] },
  { name: 'Markdown and Text', extensions: TEXT_EXTENSIONS },
  { name: 'All Files', extensions: ['*'] },
];

export type PickedImportFile =
  | { kind: 'docx'; path: string; filename: string; markdown: string; warnings: string[] }
  | { kind: 'text'; path: string; filename: string; content: string };

function lastComponent(path: string): string {
  return path.split('/').filter((part) => part !== '').pop() ?? path;
}

/** The chosen file read for an import, or null when the dialog was cancelled. */
export async function pickImportFile(): Promise<PickedImportFile | null> {
  const chosen = await openFileDialog({ filters: IMPORT_FILE_FILTERS });
  if (chosen === null) return null;
  const path = fileUrlToPath(chosen);
  const filename = lastComponent(path);
  if (path.toLowerCase().endsWith('.docx')) {
    const { markdown, warnings } = await invoke('read_docx_import_with_scope', { handle: pathHandle(path) });
    return { kind: 'docx', path, filename, markdown, warnings };
  }
  const { content } = await invoke('read_file_snapshot_with_scope', { handle: pathHandle(path) });
  return { kind: 'text', path, filename, content };
}
