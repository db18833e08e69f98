// The export builders: pure text from the board model, one function per format.
export { escapeHtml, exportAssetPath, exportCardBody, exportCardMeta, rewriteAssetEmbeds, type ExportOptions } from './cardExport';
export { buildBoardMarkdown, buildDocumentMarkdown } from './markdown';
export { buildBoardPlainText, buildDocumentPlainText, markdownToPlainText, PLAIN_TEXT_RULE } from './plainText';
export { buildDocumentFountain, buildDocumentJson } from './jsonAndFountain';
export { exportIdPrefix, isSafeExportUrl, renderExportMarkdown } from './renderMarkdown';
export {
  buildExportHtml,
  buildExportPreviewPayload,
  DEFAULT_EXPORT_TITLE,
  EXPORT_PREVIEW_TITLE,
  todayUtc,
  type ExportHtmlOptions,
  type ExportPreviewPayload,
  type MermaidRenderer,
} from './html';
export type { ExportSettings, ExportTarget } from './selection';
