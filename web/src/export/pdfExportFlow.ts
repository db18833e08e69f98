// The PDF export: the document's page and print stylesheet handed to the export preview, where
// the writer prints or saves. Nothing is written here, so nothing is reported as exported.
import type { Board } from '../document';
import type { DocumentWindowState } from '../document-state';
import { handlePath } from '../document-handle/handles';
import type { SurfaceRequest } from '../workspace/surfaceRequest';
import { buildExportHtml, buildExportPreviewPayload, type ExportPreviewPayload, type MermaidRenderer } from './builders';
import { buildPrintStylesheet, normalizePdfExportOptions, todayUtc } from './pdfOptions';

type ExportState = Pick<DocumentWindowState, 'documentHandle' | 'settings' | 'readView' | 'boards'>;

/** The boards the page is built from: the document's own, or those with includes resolved. */
export type BoardSource = (state: ExportState) => Promise<readonly Board[]>;

/** The document file's name without ".md" in any case, or "export" for an unsaved document. */
export function exportBaseName(documentPath: string | null): string {
  if (!documentPath) return 'export';
  const name = documentPath.slice(documentPath.lastIndexOf('/') + 1);
  return name.replace(/\.md$/i, '') || 'export';
}

export async function buildPdfExportPayload(
  state: ExportState,
  renderMermaid?: MermaidRenderer,
  now = new Date(),
  boardsOf: BoardSource = async (s) => s.boards,
): Promise<ExportPreviewPayload> {
  const path = handlePath(state.documentHandle) || null;
  const s = state.settings;
  const base = `${s.exportPrefix}${exportBaseName(path)}`;
  const filename = `${base}.pdf`;
  const options = normalizePdfExportOptions(s.pdfExport);
  const date = todayUtc(now);
  const css = buildPrintStylesheet(options, date);
  const html = await buildExportHtml(await boardsOf(state), state.readView.boardOptions, s.dateTimeFormat, path, s.exportPathMode, s, {
    cssFileName: `${base}.pdf.css`,
    pdfOptions: options,
    title: filename,
    exportDate: date,
    useWebviewAssetUrls: true,
    mermaidTheme: 'light',
    ...(renderMermaid ? { renderMermaid } : {}),
  });
  return buildExportPreviewPayload(html, css, filename, options, date);
}

export async function openPdfExportPreview(state: ExportState, present: (request: SurfaceRequest) => void, boardsOf?: BoardSource): Promise<void> {
  present({ kind: 'exportPreview', payload: await buildPdfExportPayload(state, undefined, new Date(), boardsOf) });
}
