// The Markdown export of one board or column, and of the whole document.
import type { Board, ExportAssetSyntax, ExportPathMode } from '../../document';
import { exportCardBody, exportCardMeta, type ExportOptions } from './cardExport';
import {
  boardIncluded,
  columnCards,
  convertBoardQuotes,
  omitOutlineHeadings,
  resolvedText,
  targetColumns,
  type ExportSettings,
  type ExportTarget,
} from './selection';

interface MarkdownContext {
  options: ExportOptions;
  dateFormat: string;
  documentPath: string | null;
  assetSyntax: ExportAssetSyntax;
  pathMode: ExportPathMode;
  settings: ExportSettings;
  /** The boards instances are resolved against. */
  instanceBoards: readonly Board[];
}

// The board's pieces, or null when no column has a Markdown card to export.
function boardPieces(board: Board, target: ExportTarget, ctx: MarkdownContext): string[] | null {
  const { options } = ctx;
  const pieces: string[] = [];
  for (const column of targetColumns(board, target)) {
    if (options.skipEmptyColumns && column.items.length === 0) continue;
    const cards = columnCards(board, column, ctx.settings, (syntax) => syntax === 'markdown' && options.renderMarkdown);
    if (cards.length === 0) continue;
    pieces.push(`## ${column.name}`);
    cards.forEach(({ card, syntax }, i) => {
      const meta = exportCardMeta(card, options, ctx.dateFormat);
      if (meta !== null) pieces.push(meta.replace(/\n$/, ''));
      const text = omitOutlineHeadings(resolvedText(card.text, ctx.instanceBoards, ctx.documentPath), board, syntax);
      pieces.push(
        exportCardBody(text, options, { documentPath: ctx.documentPath, boardName: board.name, assetSyntax: ctx.assetSyntax, pathMode: ctx.pathMode }).replace(/\n$/, ''),
      );
      if (options.showSeparators && i < cards.length - 1) pieces.push('---');
    });
  }
  return pieces.length === 0 ? null : pieces;
}

function finish(pieces: string[]): string {
  return `${pieces.join('\n').replace(/\s+$/, '')}\n`;
}

/** One board (with its "# " heading) or one column of it, as Markdown ending in one line feed. */
export function buildBoardMarkdown(
  board: Board,
  target: ExportTarget,
  options: ExportOptions,
  dateFormat: string,
  documentPath: string | null,
  assetSyntax: ExportAssetSyntax,
  pathMode: ExportPathMode,
  settings: ExportSettings,
): string {
  const converted = convertBoardQuotes(board, settings);
  const ctx: MarkdownContext = { options, dateFormat, documentPath, assetSyntax, pathMode, settings, instanceBoards: [converted] };
  const pieces = boardPieces(converted, target, ctx) ?? [];
  return finish(target.kind === 'board' ? [`# ${converted.name}`, ...pieces] : pieces);
}

export function buildDocumentMarkdown(
  boards: readonly Board[],
  options: ExportOptions,
  dateFormat: string,
  documentPath: string | null,
  assetSyntax: ExportAssetSyntax,
  pathMode: ExportPathMode,
  settings: ExportSettings,
): string {
  const converted = boards.filter(boardIncluded).map((b) => convertBoardQuotes(b, settings));
  const ctx: MarkdownContext = { options, dateFormat, documentPath, assetSyntax, pathMode, settings, instanceBoards: converted };
  const pieces = converted.flatMap((board) => {
    const own = boardPieces(board, { kind: 'board' }, ctx);
    return own === null ? [] : [`# ${board.name}`, ...own];
  });
  return finish(pieces);
}
