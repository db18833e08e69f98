// The two ways into an import, from a file and from the clipboard, ending in a pending import
// to preview, and its append to the document as one step.
import type { BoardAction } from '../editing/actions';
import { translate } from '../i18n';
import { analyzeImportText, type ImportAnalysis } from './analyzeImportText';
import { readClipboardForImport } from './clipboardImport';
import { pickImportFile } from './pickImportFile';

export interface PendingImport {
  analysis: ImportAnalysis;
  fileName: string;
}

/** A pending import to preview, a message for the writer, or nothing when the pick was cancelled. */
export type ImportOutcome = { kind: 'pending'; pending: PendingImport } | { kind: 'message'; text: string } | { kind: 'cancelled' };

function outcome(analysis: ImportAnalysis, fileName: string): ImportOutcome {
  if (analysis.boards.length === 0) return { kind: 'message', text: analysis.warnings[0] ?? translate('import.noBlocks') };
  return { kind: 'pending', pending: { analysis, fileName } };
}

export async function importFromFile(pick = pickImportFile): Promise<ImportOutcome> {
  let picked;
  try {
    picked = await pick();
  } catch {
    return { kind: 'message', text: translate('import.fileUnreadable') };
  }
  if (!picked) return { kind: 'cancelled' };
  if (picked.kind === 'docx') {
    const analysis = analyzeImportText(picked.markdown, { fileName: picked.filename, sourceFormat: 'docx' });
    return outcome({ ...analysis, detectedFormat: 'docx', warnings: [...picked.warnings, ...analysis.warnings] }, picked.filename);
  }
  return outcome(analyzeImportText(picked.content, { fileName: picked.filename, sourceFormat: 'text' }), picked.filename);
}

export async function importFromClipboard(read = readClipboardForImport): Promise<ImportOutcome> {
  let content;
  try {
    content = await read();
  } catch {
    return { kind: 'message', text: translate('import.clipboardUnreadable') };
  }
  if (!content) return { kind: 'message', text: translate('import.clipboardEmpty') };
  const fileName = translate('import.clipboardSourceName');
  return outcome(analyzeImportText(content.content, { fileName }), fileName);
}

/** The action that appends the boards, and the line that tells the writer what arrived. */
export function appendPendingImport(pending: PendingImport): { action: BoardAction; message: string } {
  const { stats } = pending.analysis;
  return {
    action: { type: 'APPEND_IMPORTED_BOARDS', boards: pending.analysis.boards },
    message: translate('import.imported', { ...stats, filename: pending.fileName }),
  };
}
