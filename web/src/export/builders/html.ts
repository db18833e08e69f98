// The HTML page of the HTML and PDF exports: every included board as sections of cards, laid out
// by the print stylesheet, and the payload the export preview receives.
import type { Board, ExportPathMode } from '../../document';
import { fountainToHtml } from '../../card-content/fountain';
import { segmentCardText, type ContentSegment } from '../../card-content/segments';
import { assetReferenceUrl } from '../../asset-access/assetUrl';
import { renderMermaidDiagram } from '../../card-content/embeds/mermaidRender';
import { normalizePdfExportOptions, printTemplate, todayUtc, type PdfExportOptions, type PdfFootnoteMode } from '../pdfOptions';
import { escapeHtml, exportAssetPath, exportCardBody, exportCardMeta, plainCardMeta, type ExportOptions } from './cardExport';
import { exportIdPrefix, renderExportMarkdown } from './renderMarkdown';
import { boardIncluded, columnCards, convertBoardQuotes, omitOutlineHeadings, resolvedText, syntaxEnabled, targetColumns, type ExportSettings } from './selection';

export const DEFAULT_EXPORT_TITLE = 'VantreQuill:Tessmarch Export';
export const EXPORT_PREVIEW_TITLE = 'PDF Export Preview';

export type MermaidResult = { ok: true; svg: string; dimensions: { width: number; height: number } } | { ok: false; error: string };
export type MermaidRenderer = (code: string, theme: 'light' | 'dark') => Promise<MermaidResult>;

export interface ExportHtmlOptions {
  cssFileName: string;
  pdfOptions?: PdfExportOptions;
  footnoteMode?: PdfFootnoteMode;
  title?: string;
  titlePageTitle?: string;
  exportDate?: string;
  mermaidTheme?: 'light' | 'dark';
  useWebviewAssetUrls?: boolean;
  /** The diagram renderer; the card embeds' renderer unless a caller brings its own. */
  renderMermaid?: MermaidRenderer;
}

export { todayUtc };

export interface ExportPreviewPayload {
  title: string;
  filename: string;
  html: string;
  css: string;
  pdfOptions: PdfExportOptions;
  exportDate: string;
}

function footnoteList(items: string[], scope: 'board' | 'document'): string {
  if (items.length === 0) return '';
  return [
    `<section class="export-footnotes export-${scope}-endnotes" data-export-footnotes="${scope}">`,
    '<h2>Footnotes</h2>',
    '<ol>',
    items.join('\n'),
    '</ol>',
    '</section>',
  ].join('\n');
}

interface HtmlContext {
  options: ExportOptions;
  dateFormat: string;
  documentPath: string | null;
  pathMode: ExportPathMode;
  settings: ExportSettings;
  boards: readonly Board[];
  footnoteMode: PdfFootnoteMode;
  html: Required<Pick<ExportHtmlOptions, 'mermaidTheme' | 'useWebviewAssetUrls' | 'renderMermaid'>>;
}

async function segmentHtml(segment: ContentSegment, index: number, cardId: string, board: Board, ctx: HtmlContext, collect: (items: string[]) => void): Promise<string> {
  const { options } = ctx;
  const prefix = exportIdPrefix(cardId, index);
  const markdown = (text: string) =>
    ctx.footnoteMode === 'page' ? renderExportMarkdown(text, prefix, undefined, true) : renderExportMarkdown(text, prefix, collect, false);
  switch (segment.type) {
    case 'text':
      return markdown(segment.value);
    case 'image': {
      if (!options.showImages) return '';
      const webview = ctx.html.useWebviewAssetUrls && ctx.documentPath ? assetReferenceUrl(ctx.documentPath, board.name, segment.filename) : null;
      const src = webview ?? exportAssetPath(ctx.documentPath, segment.filename, board.name, ctx.pathMode);
      const alt = segment.filename.split('/').pop() ?? '';
      const size = `${segment.width !== null ? ` width="${segment.width}"` : ''}${segment.height !== null ? ` height="${segment.height}"` : ''}`;
      return `<figure class="export-asset export-image"><img src="${escapeHtml(src)}" alt="${escapeHtml(alt)}"${size}></figure>`;
    }
    case 'pdf': {
      if (options.pdfDisplay === 'off') return '';
      const href = exportAssetPath(ctx.documentPath, segment.filename, board.name, ctx.pathMode);
      const name = segment.filename.split('/').pop() ?? '';
      return `<p class="export-asset export-pdf"><a href="${escapeHtml(href)}">${escapeHtml(name)}</a></p>`;
    }
    case 'mermaid': {
      if (options.mermaidDisplay === 'off') return '';
      const result = await ctx.html.renderMermaid(segment.code, ctx.html.mermaidTheme);
      if (!result.ok) return `<p class="export-diagram-error">${escapeHtml(result.error)}</p>`;
      const src = `data:image/svg+xml;charset=utf-8,${encodeURIComponent(result.svg)}`;
      const { width, height } = result.dimensions;
      return `<figure class="export-diagram export-mermaid"><img src="${src}" alt="Mermaid diagram" width="${Math.round(width)}" height="${Math.round(height)}" class="export-mermaid-image"></figure>`;
    }
    case 'plot':
      return options.plotDisplay === 'off' ? '' : markdown(segment.raw);
    case 'audio':
      return options.audioDisplay === 'off' ? '' : `<p class="export-audio-ref">${escapeHtml(segment.filename)}</p>`;
    case 'code':
      return markdown(segment.raw);
    case 'instance':
      return '';
  }
}

async function cardHtml(board: Board, cardId: string, text: string, syntax: 'markdown' | 'fountain' | 'raw', meta: string | null, ctx: HtmlContext, collect: (items: string[]) => void): Promise<string> {
  const bodyCtx = { documentPath: ctx.documentPath, boardName: board.name, pathMode: ctx.pathMode };
  let body: string;
  if (syntax === 'fountain') body = fountainToHtml(exportCardBody(text, ctx.options, { ...bodyCtx, assetSyntax: 'html' }));
  else if (syntax === 'raw') body = `<div class="raw-text">${escapeHtml(exportCardBody(text, ctx.options, { ...bodyCtx, assetSyntax: 'html' }))}</div>`;
  else {
    const prepared = omitOutlineHeadings(resolvedText(text, ctx.boards, ctx.documentPath), board, syntax);
    const parts = await Promise.all(segmentCardText(prepared).map((segment, i) => segmentHtml(segment, i, cardId, board, ctx, collect)));
    body = parts.join('\n');
  }
  const metaHtml = meta === null ? '' : `<div class="card-meta">${escapeHtml(meta)}</div>`;
  return `<article class="export-card card ${syntax}-card">${metaHtml}${body}</article>`;
}

function titlePage(options: PdfExportOptions, title: string, date: string): string {
  if (options.titlePage === 'none') return '';
  const dateLine = options.titlePage === 'titleDate' ? `\n<p class="export-title-page-date">${escapeHtml(date)}</p>` : '';
  return `<section class="export-title-page">\n<h1 class="export-title-page-title">${escapeHtml(title)}</h1>${dateLine}\n</section>\n`;
}

export async function buildExportHtml(
  boards: readonly Board[],
  options: ExportOptions,
  dateFormat: string,
  documentPath: string | null,
  pathMode: ExportPathMode,
  settings: ExportSettings,
  htmlOptions: ExportHtmlOptions,
): Promise<string> {
  const pdf = normalizePdfExportOptions(htmlOptions.pdfOptions ?? {});
  const template = printTemplate(pdf.templateId);
  const footnoteMode = htmlOptions.footnoteMode ?? pdf.footnoteMode;
  const converted = boards.map((b) => convertBoardQuotes(b, settings));
  const ctx: HtmlContext = {
    options,
    dateFormat,
    documentPath,
    pathMode,
    settings,
    boards: converted,
    footnoteMode,
    html: {
      mermaidTheme: htmlOptions.mermaidTheme ?? 'light',
      useWebviewAssetUrls: htmlOptions.useWebviewAssetUrls ?? false,
      renderMermaid: htmlOptions.renderMermaid ?? renderMermaidDiagram,
    },
  };
  const documentNotes: string[] = [];
  const boardSections: string[] = [];
  for (const board of converted.filter(boardIncluded)) {
    const boardNotes: string[] = [];
    const collect = (items: string[]) => (footnoteMode === 'boardEndnotes' ? boardNotes : documentNotes).push(...items);
    const columns: string[] = [];
    for (const column of targetColumns(board, { kind: 'board' })) {
      const cards = columnCards(board, column, settings, (syntax) => syntaxEnabled(syntax, options));
      if (cards.length === 0) continue;
      const html = await Promise.all(cards.map(({ card, syntax }) => cardHtml(board, card.id, card.text, syntax, plainCardMeta(exportCardMeta(card, options, dateFormat)), ctx, collect)));
      const name = escapeHtml(column.name);
      columns.push([`<section class="export-column column" data-column-title="${name}">`, `<h2 class="export-column-title">${name}</h2>`, html.join('\n'), '</section>'].join('\n'));
    }
    if (columns.length === 0) continue;
    const name = escapeHtml(board.name);
    const notes = footnoteMode === 'boardEndnotes' ? footnoteList(boardNotes, 'board') : '';
    boardSections.push(
      [`<section class="export-board board" data-board-title="${name}">`, `<h1 class="export-board-title">${name}</h1>`, ...columns, ...(notes ? [notes] : []), '</section>'].join('\n'),
    );
  }
  const title = htmlOptions.title ?? DEFAULT_EXPORT_TITLE;
  const date = htmlOptions.exportDate ?? todayUtc();
  const pageTitle = htmlOptions.titlePageTitle ?? title.replace(/\.(pdf|html?)$/i, '');
  const modeClass = footnoteMode.replace(/[A-Z]/g, (c) => `-${c.toLowerCase()}`);
  const documentList = footnoteMode === 'documentEndnotes' ? footnoteList(documentNotes, 'document') : '';
  const content = `${titlePage(pdf, pageTitle, date)}${boardSections.join('\n')}${documentList ? `\n${documentList}` : ''}`;
  return [
    '<!doctype html>',
    '<html lang="en">',
    '<head>',
    '  <meta charset="utf-8">',
    '  <meta name="viewport" content="width=device-width, initial-scale=1">',
    `  <title>${escapeHtml(title)}</title>`,
    `  <link rel="stylesheet" href="${escapeHtml(htmlOptions.cssFileName)}">`,
    '</head>',
    `<body class="${template.bodyClass} footnotes-${modeClass}">`,
    '  <main class="document">',
    content,
    '  </main>',
    '</body>',
    '</html>',
    '',
  ].join('\n');
}

export function buildExportPreviewPayload(html: string, css: string, filename: string, pdfOptions: PdfExportOptions, exportDate: string): ExportPreviewPayload {
  return { title: EXPORT_PREVIEW_TITLE, filename, html, css, pdfOptions: normalizePdfExportOptions(pdfOptions), exportDate };
}
