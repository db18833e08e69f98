// "Export as DOCX": the document's boards, includes resolved, built into the Word record and
// written where the writer chooses. Every outcome is a toast; nothing is thrown.
import { invoke, saveFileDialog, type DocxExportDocument } from '../../bridge';
import { readCrossFileBoards, resolveExternalIncludes } from '../../cross-file';
import { handlePath } from '../../document-handle';
import type { DocumentSession } from '../../document-state';
import { translate } from '../../i18n';
import { exportFileName } from '../saveActions';
import { buildDocxExportDocument } from './buildDocument';
import { includeErrorMessage } from './includeMessages';
import type { MermaidPictureMaker } from './mermaidPicture';
import { normalizePdfExportOptions } from '../pdfOptions';

export interface DocxExportDeps {
  readBoards?: typeof readCrossFileBoards;
  drawMermaid?: MermaidPictureMaker;
  now?: () => Date;
}

const lastComponent = (path: string) => path.split(/[\\/]/).pop() ?? path;

/** The document file's name without ".md" in any case; "export" while it has no file. */
export function exportBaseName(documentPath: string): string {
  if (documentPath === '') return 'export';
  return lastComponent(documentPath).replace(/\.md$/i, '') || 'export';
}

/** Asks where to save, writes the record there and answers the path; null when cancelled. */
export async function saveDocxExport(document: DocxExportDocument, defaultName: string): Promise<string | null> {
  const path = await saveFileDialog({ defaultPath: defaultName, filters: [{ name: 'Word Document', extensions: ['docx'] }] });
  if (path === null) return null;
  await invoke('write_docx_export', { path, document });
  return path;
}

export async function exportDocx(session: DocumentSession, deps: DocxExportDeps = {}): Promise<void> {
  try {
    const state = session.getState();
    const documentPath = handlePath(state.documentHandle);
    const baseName = exportBaseName(documentPath);
    const resolved = await resolveExternalIncludes({ documentPath: documentPath || null, boards: state.boards }, deps.readBoards ?? readCrossFileBoards);
    if (!resolved.ok) {
      session.notify(includeErrorMessage(resolved.error, translate));
      return;
    }
    const pdf = normalizePdfExportOptions(state.settings.pdfExport);
    const record = await buildDocxExportDocument({
      boards: resolved.boards,
      options: state.readView.boardOptions,
      documentPath: documentPath || null,
      settings: state.settings,
      build: {
        title: baseName,
        exportDate: (deps.now?.() ?? new Date()).toISOString().slice(0, 10),
        pageSize: pdf.pageSize,
        template: pdf.templateId,
        mermaidTheme: state.theme === 'dark' ? 'dark' : 'light',
      },
      drawMermaid: deps.drawMermaid,
    });
    const path = await saveDocxExport(record, exportFileName(baseName, 'docx', state.settings.exportPrefix));
    if (path !== null) session.notify(translate('docxExport.exported', { filename: lastComponent(path) }));
  } catch {
    // The backend's own text is not for the writer.
    session.notify(translate('docxExport.failed'));
  }
}
