// The per-card steps every export shares: the metadata line, embeds rewritten for the target
// syntax and path mode, and the body with the media the read options leave out removed.
import type { Card, ReadViewOptions } from '../../document';
import { formatDueDate } from '../../document';
import type { ExportAssetSyntax, ExportPathMode } from '../../document';
import { absoluteAssetPath } from '../../card-content/mediaPaths';

export type ExportOptions = Pick<
  ReadViewOptions,
  'showTags' | 'showDates' | 'showImportance' | 'showImages' | 'pdfDisplay' | 'mermaidDisplay' | 'plotDisplay' | 'audioDisplay' | 'renderMarkdown' | 'renderFountain' | 'showSeparators' | 'skipEmptyColumns'
>;

/** & < > and the double quote; apostrophes are left as they are. */
export function escapeHtml(text: string): string {
  return text.replace(/&/g, '&amp;').replace(/</g, '&lt;').replace(/>/g, '&gt;').replace(/"/g, '&quot;');
}

export function exportCardMeta(card: Pick<Card, 'important' | 'dueDate' | 'tags'>, options: ExportOptions, dateFormat: string): string | null {
  const parts: string[] = [];
  if (options.showImportance && card.important > 0) parts.push('!'.repeat(card.important));
  if (options.showDates && card.dueDate) parts.push(formatDueDate(card.dueDate, dateFormat));
  if (options.showTags && card.tags.length > 0) parts.push(card.tags.map((t) => `#${t}`).join(' '));
  return parts.length === 0 ? null : `_${parts.join(' · ')}_\n`;
}

/** The meta line as plain words: without its underscores and line feed. */
export function plainCardMeta(meta: string | null): string | null {
  return meta === null ? null : meta.replace(/^_/, '').replace(/_\n$/, '');
}

const EMBED_EXTENSIONS = 'png|jpe?g|gif|webp|svg|bmp|tiff?|ico|avif|pdf|mp3|ogg|oga|opus|mp2|flac|wav';
const EMBED = new RegExp(`!\\[\\[([^\\]|\\n]+?\\.(?:${EMBED_EXTENSIONS}))(?:\\|(\\d+)(?:x(\\d+))?)?\\]\\]`, 'gi');

function lastComponent(path: string): string {
  const parts = path.replace(/\\/g, '/').split('/');
  return parts[parts.length - 1] ?? '';
}

function folderOf(path: string): string {
  const cut = path.lastIndexOf('/');
  return cut <= 0 ? '/' : path.slice(0, cut);
}

function relativePath(fromFolder: string, to: string): string {
  const from = fromFolder.split('/').filter(Boolean);
  const target = to.split('/').filter(Boolean);
  let common = 0;
  while (common < from.length && common < target.length && from[common] === target[common]) common++;
  return [...from.slice(common).map(() => '..'), ...target.slice(common)].join('/');
}

/** Where an export points an embed: the full path, the path from the document's folder, or the file name. */
export function exportAssetPath(documentPath: string | null, embedPath: string, boardName: string, pathMode: ExportPathMode): string {
  if (pathMode !== 'filename' && documentPath) {
    const absolute = absoluteAssetPath(documentPath, boardName, embedPath);
    if (absolute !== null) return pathMode === 'full' ? absolute : relativePath(folderOf(documentPath.replace(/\\/g, '/')), absolute.replace(/\\/g, '/'));
  }
  return lastComponent(embedPath.replace(/^\.\//, ''));
}

function imageElement(src: string, alt: string, width: string | undefined, height: string | undefined): string {
  const size = `${width ? `width: ${width}px; ` : ''}${height ? `height: ${height}px; ` : ''}`;
  return `<img src="${escapeHtml(src)}" alt="${escapeHtml(alt)}" style="${size}display: block; margin: 0 auto;">`;
}

export function rewriteAssetEmbeds(text: string, documentPath: string | null, boardName: string, syntax: ExportAssetSyntax, pathMode: ExportPathMode): string {
  return text.replace(EMBED, (_whole, path: string, width?: string, height?: string) => {
    const p = exportAssetPath(documentPath, path, boardName, pathMode);
    const name = lastComponent(path);
    const isPdf = /\.pdf$/i.test(path);
    if (syntax === 'obsidian') return `![[${p}${width ? `|${width}${height ? `x${height}` : ''}` : ''}]]`;
    if (syntax === 'markdown') return isPdf ? `[${name}](${p})` : `![${name}](${p})`;
    if (isPdf) return `<a href="${escapeHtml(p)}">${escapeHtml(name)}</a>`;
    return `<div style="text-align: center;">\n  ${imageElement(p, name, width, height)}\n</div>`;
  });
}

export interface CardBodyContext {
  documentPath: string | null;
  boardName: string;
  assetSyntax: ExportAssetSyntax;
  pathMode: ExportPathMode;
}

export function exportCardBody(text: string, options: ExportOptions, ctx: CardBodyContext): string {
  let body = text;
  if (!options.showImages) body = body.replace(/!\[\[[^\]\n]*\]\]/g, '');
  if (options.pdfDisplay === 'off') body = body.replace(/!\[\[[^\]\n]*?\.pdf(?:\|[^\]\n]*)?\]\]/gi, '');
  if (options.mermaidDisplay === 'off') body = body.replace(/```mermaid[\s\S]*?```/g, '');
  if (options.plotDisplay === 'off') body = body.replace(/```plot[\s\S]*?```/g, '');
  if (ctx.documentPath !== null) body = rewriteAssetEmbeds(body, ctx.documentPath, ctx.boardName, ctx.assetSyntax, ctx.pathMode);
  return `${body.replace(/\n{3,}/g, '\n\n').trim()}\n`;
}
