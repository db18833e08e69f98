// Asking the writer for a document to open, through the shell's open dialog.
import type { DocumentHandle } from '../bridge';
import { openFileDialog } from '../bridge/dialogs';
import { fileUrlToPath, handlePath, pathHandle } from '../document-handle';
import { translate } from '../i18n';

export function isSessionPath(path: string): boolean {
  return path.trim().toLowerCase().endsWith('.session.json');
}

export function isSessionHandle(handle: DocumentHandle): boolean {
  return isSessionPath(handlePath(handle));
}

/** The chosen document, or null when the writer cancelled. Only Markdown documents are offered. */
export async function pickDocument(): Promise<DocumentHandle | null> {
  const chosen = await openFileDialog({
    filters: [{ name: translate('app.dialogs.markdownFilter'), extensions: ['md'] }],
  });
  if (chosen === null) return null;
  return pathHandle(fileUrlToPath(chosen));
}
