// The whole-document exports of the settings dialog: includes resolved first, then built by the
// export builders and saved through a dialog or copied. Every outcome is a message; nothing throws.
import { writeClipboardText } from '../bridge';
import { readCrossFileBoards, resolveExternalIncludes, type IncludeResolutionError } from '../cross-file';
import type { Board } from '../document';
import type { DocumentWindowState } from '../document-state';
import { handlePath } from '../document-handle/handles';
import { translate } from '../i18n';
import {
  buildDocumentFountain,
  buildDocumentJson,
  buildDocumentMarkdown,
  buildDocumentPlainText,
  buildExportHtml,
  escapeHtml,
  type MermaidRenderer,
} from './builders';
import { includeErrorMessage } from './docx/includeMessages';
import { exportBaseName } from './pdfExportFlow';
import { buildPrintStylesheet, normalizePdfExportOptions, todayUtc } from './pdfOptions';
import { exportFileName, saveFountainExport, saveHtmlExport, saveJsonExport, saveMarkdownExport, savePlainTextExport, type HtmlPage } from './saveActions';
import { translatedBoards } from './storyTranslationBoards';

export const TEXT_EXPORT_FORMATS = ['text', 'markdown', 'json', 'fountain'] as const;
export type TextExportFormat = (typeof TEXT_EXPORT_FORMATS)[number];
export type DocumentExportFormat = TextExportFormat | 'html';

export type ExportState = Pick<DocumentWindowState, 'documentHandle' | 'settings' | 'readView' | 'boards' | 'storyTranslation' | 'theme'>;

export interface DocumentExportDeps {
  readBoards?: typeof readCrossFileBoards;
  renderMermaid?: MermaidRenderer;
  now?: () => Date;
}

const EXTENSIONS: Record<DocumentExportFormat, string> = { text: 'txt', markdown: 'md', json: 'json', fountain: 'fountain', html: 'html' };
/** The format's name in the copy button and its message. */
export const FORMAT_NAMES: Record<TextExportFormat, string> = { text: 'Plain Text', markdown: 'Markdown', json: 'JSON', fountain: 'Fountain' };

const SAVERS: Record<TextExportFormat, (content: string, defaultPath: string) => Promise<string | null>> = {
  text: savePlainTextExport,
  markdown: saveMarkdownExport,
  json: saveJsonExport,
  fountain: saveFountainExport,
};

class IncludeFailure extends Error {
  constructor(readonly error: IncludeResolutionError) {
    super(error.message);
  }
}

function documentPathOf(state: Pick<ExportState, 'documentHandle'>): string | null {
  return handlePath(state.documentHandle) || null;
}

/** The document's boards with the boards of included documents in their place. */
export async function exportBoards(state: Pick<ExportState, 'documentHandle' | 'boards'>, read: typeof readCrossFileBoards = readCrossFileBoards): Promise<readonly Board[]> {
  const resolved = await resolveExternalIncludes({ documentPath: documentPathOf(state), boards: state.boards }, read);
  if (!resolved.ok) throw new IncludeFailure(resolved.error);
  if (resolved.diagnostics.length > 0) console.warn('External include diagnostics', resolved.diagnostics);
  return resolved.boards.map((included) => included.board);
}

/** "export_" + "Story" + ".md": the name the save dialog proposes. */
export function defaultExportName(state: ExportState, format: DocumentExportFormat): string {
  return exportFileName(exportBaseName(documentPathOf(state)), EXTENSIONS[format], state.settings.exportPrefix);
}

/** The text of a whole-document export, from boards whose includes are already resolved. */
export function documentExportText(state: ExportState, boards: readonly Board[], format: TextExportFormat): string {
  const s = state.settings;
  const options = state.readView.boardOptions;
  const path = documentPathOf(state);
  switch (format) {
    case 'markdown':
      return buildDocumentMarkdown(translatedBoards(boards, state.storyTranslation), options, s.dateTimeFormat, path, s.exportAssetSyntax, s.exportPathMode, s);
    case 'text':
      return buildDocumentPlainText(translatedBoards(boards, state.storyTranslation), options, s.dateTimeFormat, path, s.exportPathMode, s);
    case 'json':
      return buildDocumentJson(boards, s);
    case 'fountain':
      return buildDocumentFountain(boards, options, s);
  }
}

/** The HTML page, built once the save action has chosen the stylesheet's name, and its stylesheet. */
export async function documentHtmlExport(state: ExportState, boards: readonly Board[], deps: DocumentExportDeps = {}): Promise<{ page: HtmlPage; css: string }> {
  const s = state.settings;
  const path = documentPathOf(state);
  const options = normalizePdfExportOptions(s.pdfExport);
  const date = todayUtc(deps.now?.() ?? new Date());
  const css = buildPrintStylesheet(options, date);
  // Built before the dialog opens, so a page with diagrams is ready as soon as a name is chosen.
  const marker = '\u0000stylesheet\u0000';
  const html = await buildExportHtml(boards, state.readView.boardOptions, s.dateTimeFormat, path, s.exportPathMode === 'filename' ? 'full' : s.exportPathMode, s, {
    cssFileName: marker,
    pdfOptions: options,
    footnoteMode: 'documentEndnotes',
    title: defaultExportName(state, 'html'),
    titlePageTitle: exportBaseName(path),
    exportDate: date,
    mermaidTheme: state.theme === 'dark' ? 'dark' : 'light',
    ...(deps.renderMermaid ? { renderMermaid: deps.renderMermaid } : {}),
  });
  return { page: (stylesheetName) => html.split(marker).join(escapeHtml(stylesheetName)), css };
}

const lastComponent = (path: string) => path.split(/[\\/]/).pop() ?? path;

/** The writer's message for a failed export: the include's own, else the format's failure text. */
export function exportFailureMessage(error: unknown, format: DocumentExportFormat | 'pdf'): string {
  if (error instanceof IncludeFailure) return includeErrorMessage(error.error, translate);
  return translate(format === 'json' ? 'export.actions.jsonFailed' : 'export.actions.failed');
}

/** Saves the whole document in the format and answers the message to show, or null when cancelled. */
export async function saveDocumentExport(state: ExportState, format: DocumentExportFormat, deps: DocumentExportDeps = {}): Promise<string | null> {
  try {
    const boards = await exportBoards(state, deps.readBoards);
    const name = defaultExportName(state, format);
    let path: string | null;
    if (format === 'html') {
      const { page, css } = await documentHtmlExport(state, boards, deps);
      path = await saveHtmlExport(page, css, name);
    } else {
      path = await SAVERS[format](documentExportText(state, boards, format), name);
    }
    if (path === null) return null;
    return translate(format === 'json' ? 'export.actions.jsonExported' : 'export.actions.exported', { filename: lastComponent(path) });
  } catch (error) {
    console.error('Export failed', error);
    return exportFailureMessage(error, format);
  }
}

/** Puts the whole document's text on the clipboard and answers the message to show. */
export async function copyDocumentExport(state: ExportState, format: TextExportFormat, deps: DocumentExportDeps = {}): Promise<string> {
  try {
    const boards = await exportBoards(state, deps.readBoards);
    await writeClipboardText(documentExportText(state, boards, format));
    return translate('export.actions.copied', { format: FORMAT_NAMES[format] });
  } catch (error) {
    console.error('Export copy failed', error);
    return exportFailureMessage(error, format);
  }
}
