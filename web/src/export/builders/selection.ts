// Which boards, columns and cards an export takes, and the quote styles applied to them first.
import type { Board, Card, CardSyntax, Column, DocumentSettings } from '../../document';
import { resolveCardSyntax } from '../../document';
import { flattenAcrossFiles } from '../../cross-file/flatten';
import { convertQuotes } from '../../theme/quotes';
import type { ExportOptions } from './cardExport';

export type ExportSettings = Pick<
  DocumentSettings,
  'cardSyntax' | 'exportDoubleQuoteStyle' | 'exportSingleQuoteStyle' | 'dateTimeFormat' | 'tags' | 'tintingColours'
>;

export type ExportTarget = { kind: 'board' } | { kind: 'column'; columnId: string };

function convertKeys<T>(record: Record<string, T>, convert: (text: string) => string): Record<string, T> {
  const out = Object.create(null) as Record<string, T>;
  for (const [key, value] of Object.entries(record)) out[convert(key)] = value;
  return out;
}

/** The board with the export's quote styles applied to its names, texts and name-keyed settings. */
export function convertBoardQuotes(board: Board, settings: ExportSettings): Board {
  const convert = (text: string) => convertQuotes(text, settings.exportDoubleQuoteStyle, settings.exportSingleQuoteStyle);
  const name = (value: string | null) => (value === null ? null : convert(value));
  return {
    ...board,
    name: convert(board.name),
    settings: {
      ...board.settings,
      archiveColumnName: name(board.settings.archiveColumnName),
      doneColumnName: name(board.settings.doneColumnName),
      refColumnName: name(board.settings.refColumnName),
      exportColumns: convertKeys(board.settings.exportColumns, convert),
      columnReadViewOptions: convertKeys(board.settings.columnReadViewOptions, convert),
      cardSyntaxColumns: convertKeys(board.settings.cardSyntaxColumns, convert),
    },
    columns: board.columns.map((column) => ({
      ...column,
      name: convert(column.name),
      items: column.items.map((card) => ({ ...card, text: convert(card.text) })),
    })),
  };
}

export function boardIncluded(board: Board): boolean {
  return board.settings.exportIncluded !== false;
}

function sameName(a: string, b: string | null): boolean {
  return b !== null && (a === b || a.trim().toLowerCase() === b.trim().toLowerCase());
}

export function columnIncluded(board: Board, column: Column): boolean {
  const stored = board.settings.exportColumns;
  if (Object.prototype.hasOwnProperty.call(stored, column.name)) return stored[column.name] !== false;
  const loose = Object.keys(stored).find((key) => sameName(column.name, key));
  if (loose !== undefined) return stored[loose] !== false;
  const reference = !column.isArchive && sameName(column.name, board.settings.refColumnName);
  return !column.isArchive && !sameName(column.name, board.settings.archiveColumnName) && !reference;
}

export function targetColumns(board: Board, target: ExportTarget): Column[] {
  if (target.kind === 'column') return board.columns.filter((c) => c.id === target.columnId);
  return board.columns.filter((c) => columnIncluded(board, c));
}

export function syntaxEnabled(syntax: CardSyntax, options: ExportOptions): boolean {
  return syntax === 'raw' || (syntax === 'markdown' ? options.renderMarkdown : options.renderFountain);
}

export interface ExportCard {
  card: Card;
  syntax: CardSyntax;
}

export function columnCards(board: Board, column: Column, settings: ExportSettings, keep: (syntax: CardSyntax) => boolean): ExportCard[] {
  return column.items.flatMap((card) => {
    const syntax = resolveCardSyntax(card, column, board, settings);
    return keep(syntax) ? [{ card, syntax }] : [];
  });
}

/** Card text with instances resolved against `boards`. */
export function resolvedText(text: string, boards: readonly Board[], documentPath: string | null): string {
  return flattenAcrossFiles(text, { boards, documentPath });
}

const HEADING = /^ {0,3}#{1,6}(?:[ \t]|$)/;
const FENCE = /^ {0,3}(`{3,}|~{3,})/;

/** Markdown cards of a board whose heading outline is exported as "omit" lose their heading lines. */
export function omitOutlineHeadings(text: string, board: Board, syntax: CardSyntax): string {
  const outline = board.settings.headingOutline;
  if (!outline || !outline.enabled || outline.exportMode !== 'omit' || syntax !== 'markdown') return text;
  let fence: string | null = null;
  return text
    .split('\n')
    .filter((line) => {
      const open = FENCE.exec(line)?.[1];
      if (open) {
        if (fence === null) fence = open[0]!;
        else if (open[0] === fence) fence = null;
        return true;
      }
      return fence !== null || !HEADING.test(line);
    })
    .join('\n');
}
