// The text of exported cards: optional headers, the metadata line, embeds written in the
// document's asset syntax, and separators; and the names such an export is saved under.
import type { Board, Card } from '../../document/model';
import { columnIncluded } from '../../export/builders/selection';
import type { QuickExport } from '../model/preferences';

export type ExportFormat = 'markdown' | 'text';
export type ExportScope = 'selection' | 'path' | 'board';

export interface ExportCard {
  card: Card;
  boardName: string;
  columnName: string;
  /** Position in the reading order, else in the list (from 1). */
  number: number;
}

export interface ExportOptions {
  format: ExportFormat;
  headers: boolean;
  separators: boolean;
  assetSyntax: 'obsidian' | 'markdown' | 'html';
  pathMode: 'filename' | 'full' | 'relative';
  /** The folder of the document, for full asset paths. */
  documentFolder?: string;
  /** The metadata line of a card ("_…_\n"), or null. */
  metadataLine?: (card: Card) => string | null;
}

export const TEXT_SEPARATOR = '─'.repeat(8);
const EMBED = /!\[\[([^\]|]+)(\|[^\]]*)?\]\]/g;

function assetPath(file: string, o: ExportOptions): string {
  const clean = file.trim();
  const name = clean.split('/').pop() ?? clean;
  if (o.pathMode === 'filename') return name;
  if (o.pathMode === 'full' && o.documentFolder) return `${o.documentFolder.replace(/\/$/, '')}/assets/${clean.replace(/^\.\//, '')}`;
  return clean;
}

export function writeEmbeds(text: string, o: ExportOptions): string {
  return text.replace(EMBED, (whole, file: string, size: string | undefined) => {
    const path = assetPath(file, o);
    if (o.assetSyntax === 'markdown') return `![](${encodeURI(path)})`;
    if (o.assetSyntax === 'html') return `<img src="${path.replace(/"/g, '&quot;')}" alt="">`;
    return `![[${path}${size ?? ''}]]`;
  });
}

/** Plain text keeps the words and drops the marks that format them. */
export function plainText(markdown: string): string {
  return markdown
    .replace(/^```[^\n]*\n?/gm, '')
    .replace(/^#{1,6}\s+/gm, '')
    .replace(/^>\s?/gm, '')
    .replace(/!\[([^[\]]*)\]\([^)]*\)/g, '$1')
    .replace(/\[([^[\]]+)\]\([^)]*\)/g, '$1')
    .replace(/(\*\*|__)(.+?)\1/g, '$2')
    .replace(/(\*|_)(.+?)\1/g, '$2')
    .replace(/`([^`]+)`/g, '$1')
    .replace(/==(.+?)==/g, '$1')
    .replace(/~~(.+?)~~/g, '$1');
}

export function exportText(cards: readonly ExportCard[], o: ExportOptions): string {
  const parts = cards.map((c) => {
    const lines: string[] = [];
    if (o.headers) {
      const header = `${c.number} · ${c.boardName} / ${c.columnName}`;
      lines.push(o.format === 'markdown' ? `### ${header}` : header, '');
    }
    const meta = o.metadataLine?.(c.card) ?? null;
    const body = writeEmbeds(c.card.text, o);
    const text = o.format === 'markdown' ? body : plainText(body);
    const metaText = meta === null ? null : o.format === 'markdown' ? meta : plainText(meta);
    lines.push(`${metaText ?? ''}${text}`.trim());
    return lines.join('\n');
  });
  const separator = !o.separators ? '\n\n' : o.format === 'markdown' ? '\n\n---\n\n' : `\n\n${TEXT_SEPARATOR}\n\n`;
  return `${parts.join(separator).replace(/\s+$/, '')}\n`;
}

/**
 * One file-name component: no path separators, no control characters, none of the characters
 * file systems refuse; "export" when nothing is left.
 */
export function fileNameComponent(name: string): string {
  const clean = name
    // eslint-disable-next-line no-control-regex
    .replace(/[\u0000-\u001f\u007f-\u009f]/g, '')
    .replace(/[/\\:*?"<>|]/g, '-')
    .replace(/^[\s.]+|[\s.]+$/g, '')
    .trim();
  return clean === '' ? 'export' : clean.slice(0, 200);
}

export function exportFileName(scope: ExportScope, boardName: string, format: ExportFormat): string {
  const extension = format === 'markdown' ? '.md' : '.txt';
  const board = fileNameComponent(boardName);
  const base = scope === 'board' ? board : `${board}-${scope === 'path' ? 'story-path' : 'selection'}`;
  return `${base}${extension}`;
}

/** The cards of a whole-board export: those of the board's export columns, in document order. */
export function wholeBoardCards(board: Board): string[] {
  return board.columns.filter((c) => columnIncluded(board, c)).flatMap((c) => c.items.filter((i) => i.kind === 'card' || i.text.trim() !== '').map((i) => i.id));
}

export interface ExportAction {
  format: ExportFormat;
  destination: 'file' | 'clipboard';
}

export const EXPORT_ACTIONS: readonly QuickExport[] = ['clipboard-markdown', 'clipboard-text', 'file-markdown', 'file-text'];

export function exportActionOf(quick: QuickExport): ExportAction {
  const [destination, format] = quick.split('-') as ['file' | 'clipboard', 'markdown' | 'text'];
  return { destination, format };
}

/** The export actions with the preferred one first. */
export function exportActionsFor(quick: QuickExport): QuickExport[] {
  return [quick, ...EXPORT_ACTIONS.filter((a) => a !== quick)];
}
