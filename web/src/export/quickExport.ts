// The board's quick exports (header) and the column export (column menu): built by the export
// builders from the window's state, then saved through a dialog or copied.
import { writeClipboardText } from '../bridge';
import type { Board } from '../document';
import type { DocumentWindowState } from '../document-state';
import { handlePath } from '../document-handle/handles';
import { showToast } from '../workspace/toasts';
import { buildBoardMarkdown, buildBoardPlainText, type ExportTarget } from './builders';
import { saveMarkdownExport, savePlainTextExport } from './saveActions';
import { translatedBoards } from './storyTranslationBoards';

export const QUICK_EXPORT_MODES = ['file-markdown', 'file-text', 'clipboard-markdown', 'clipboard-text'] as const;
export type QuickExportMode = (typeof QUICK_EXPORT_MODES)[number];

type Translate = (key: string, values?: Record<string, unknown>) => string;
type ExportState = Pick<DocumentWindowState, 'documentHandle' | 'settings' | 'readView'> & Partial<Pick<DocumentWindowState, 'storyTranslation'>>;

function documentPathOf(state: ExportState): string | null {
  const path = handlePath(state.documentHandle);
  return path === '' ? null : path;
}

export function boardExportText(state: ExportState, shown: Board, format: 'markdown' | 'text', target: ExportTarget = { kind: 'board' }): string {
  const s = state.settings;
  const board = state.storyTranslation ? translatedBoards([shown], state.storyTranslation)[0]! : shown;
  const options = state.readView.boardOptions;
  if (format === 'markdown') return buildBoardMarkdown(board, target, options, s.dateTimeFormat, documentPathOf(state), s.exportAssetSyntax, s.exportPathMode, s);
  return buildBoardPlainText(board, target, options, s.dateTimeFormat, documentPathOf(state), s.exportPathMode, s);
}

function lastComponent(path: string): string {
  return path.slice(path.lastIndexOf('/') + 1);
}

/** Saves or copies the board as the mode says and tells the writer how it went. */
export async function runQuickExport(mode: QuickExportMode, state: ExportState, board: Board, t: Translate): Promise<void> {
  const format = mode.endsWith('markdown') ? 'markdown' : 'text';
  try {
    const text = boardExportText(state, board, format);
    if (mode.startsWith('clipboard')) {
      await writeClipboardText(text);
      showToast(t('header.toasts.exportCopied', { format: format === 'markdown' ? 'Markdown' : 'Plain Text' }));
      return;
    }
    const path = format === 'markdown' ? await saveMarkdownExport(text, `${board.name}.md`) : await savePlainTextExport(text, `${board.name}.txt`);
    if (path !== null) showToast(t('header.toasts.exportSuccess', { filename: lastComponent(path) }));
  } catch (error) {
    console.error('Quick export failed', error);
    showToast(t('header.toasts.exportFailed'));
  }
}

/** The column's Markdown (no board heading), saved as "<board> - <column>.md". */
export async function exportColumnMarkdown(state: ExportState, board: Board, columnId: string, t: Translate): Promise<void> {
  const column = board.columns.find((c) => c.id === columnId);
  if (!column) return;
  try {
    const text = boardExportText(state, board, 'markdown', { kind: 'column', columnId });
    const path = await saveMarkdownExport(text, `${board.name} - ${column.name}.md`);
    if (path !== null) showToast(t('header.toasts.exportSuccess', { filename: lastComponent(path) }));
  } catch (error) {
    console.error('Column export failed', error);
    showToast(t('header.toasts.exportFailed'));
  }
}
