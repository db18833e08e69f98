// What an outside text holds for an import: its boards, their counts, the warnings, the
// format it was read as and the document Markdown the preview shows.
import { parseBoardDocument, serializeBoardDocument, type Board } from '../document';
import { createDefaultDocumentSettings } from '../document/documentSettingsModel';
import { translate } from '../i18n';
import { importDocxOutline, importMarkdownBoards, importPlainTextBoards, normalizeImportedBoards } from './importBoards';

export type ImportFormat = 'tessmarch' | 'markdown' | 'plainText' | 'docx';

export interface ImportAnalysis {
  boards: Board[];
  stats: { boards: number; columns: number; cards: number };
  warnings: string[];
  detectedFormat: ImportFormat;
  previewMarkdown: string;
}

export interface ImportSource {
  fileName: string;
  sourceFormat?: 'docx' | 'text';
}

/** A NUL, or control characters in more than 2 % of what is not white space. */
export function looksLikeBinary(text: string): boolean {
  if (text.includes('\0')) return true;
  let visible = 0;
  let control = 0;
  for (const ch of text) {
    if (/\s/.test(ch)) continue;
    visible += 1;
    const code = ch.charCodeAt(0);
    if (code >= 1 && code <= 31) control += 1;
  }
  return visible > 0 && control / visible > 0.02;
}

/** Boards "# ", columns "## " and cards "* ", as the program writes its own files. */
export function isOwnFormat(text: string): boolean {
  let lines = text.split('\n');
  if (lines[0] === '---') {
    const end = lines.indexOf('---', 1);
    if (end > 0) lines = lines.slice(end + 1);
  }
  let boards = 0;
  let columns = 0;
  let inCard = false;
  for (const line of lines) {
    if (line.trim() === '') continue;
    if (/^# \S/.test(line) || line === '#') {
      boards += 1;
      inCard = false;
    } else if (/^## /.test(line)) {
      if (boards === 0) return false;
      columns += 1;
      inCard = false;
    } else if (/^\* /.test(line) || line === '*') {
      if (columns === 0) return false;
      inCard = true;
    } else if (/^( {2,}|\t)/.test(line)) {
      if (!inCard) return false;
    } else {
      return false;
    }
  }
  return boards > 0 && columns > 0;
}

const MARKDOWN_LINE = /^(#{1,6}\s+\S| {0,3}(?:[-+*]|\d+[.)])\s+\S|>\s?\S|```)/m;

function result(boards: Board[], warnings: string[], detectedFormat: ImportFormat): ImportAnalysis {
  const normalized = normalizeImportedBoards(boards);
  const columns = normalized.reduce((sum, board) => sum + board.columns.length, 0);
  const cards = normalized.reduce((sum, board) => sum + board.columns.reduce((n, column) => n + column.items.length, 0), 0);
  return {
    boards: normalized,
    stats: { boards: normalized.length, columns, cards },
    warnings,
    detectedFormat,
    previewMarkdown: normalized.length > 0 ? serializeBoardDocument(normalized, createDefaultDocumentSettings()) : '',
  };
}

const cardCount = (boards: Board[]) => boards.reduce((n, b) => n + b.columns.reduce((m, c) => m + c.items.length, 0), 0);

export function analyzeImportText(input: string, source: ImportSource): ImportAnalysis {
  const text = input.replace(/\r\n?/g, '\n');
  if (looksLikeBinary(text)) return result([], [translate('import.notText')], 'plainText');
  if (text.trim() === '') return result([], [translate('import.empty')], 'plainText');
  if (isOwnFormat(text)) return result(parseBoardDocument(text).boards, [], 'tessmarch');
  const noBlocks = translate('import.noBlocks');
  if (source.sourceFormat === 'docx') {
    const outline = importDocxOutline(text, source.fileName);
    if (outline) return result(outline, cardCount(outline) === 0 ? [noBlocks] : [], 'docx');
  }
  const markdown = MARKDOWN_LINE.test(text);
  const boards = markdown ? importMarkdownBoards(text, source.fileName) : importPlainTextBoards(text, source.fileName);
  const warnings = boards.length === 0 || cardCount(boards) === 0 ? [noBlocks] : [];
  return result(boards, warnings, markdown ? 'markdown' : 'plainText');
}
