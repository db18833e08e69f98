// The JSON export (every card of every included column) and the Fountain export (screenplay cards only).
import type { Board } from '../../document';
import type { ExportOptions } from './cardExport';
import { boardIncluded, columnCards, convertBoardQuotes, omitOutlineHeadings, targetColumns, type ExportSettings } from './selection';

export function buildDocumentJson(boards: readonly Board[], settings: ExportSettings): string {
  const out = {
    boards: boards
      .filter(boardIncluded)
      .map((b) => convertBoardQuotes(b, settings))
      .map((board) => ({
        name: board.name,
        columns: targetColumns(board, { kind: 'board' }).map((column) => ({
          name: column.name,
          tint: column.tint ?? null,
          items: columnCards(board, column, settings, () => true).map(({ card, syntax }) => ({
            text: omitOutlineHeadings(card.text, board, syntax),
            tags: card.tags,
            dueDate: card.dueDate,
            importance: card.important,
            tint: card.tint ?? null,
          })),
        })),
      })),
    settings: { dateTimeFormat: settings.dateTimeFormat, tags: settings.tags, tintingColours: settings.tintingColours },
  };
  return `${JSON.stringify(out, null, 2)}\n`;
}

export function buildDocumentFountain(boards: readonly Board[], options: ExportOptions, settings: ExportSettings): string {
  const texts = boards
    .filter(boardIncluded)
    .map((b) => convertBoardQuotes(b, settings))
    .flatMap((board) =>
      targetColumns(board, { kind: 'board' }).flatMap((column) => {
        if (options.skipEmptyColumns && column.items.length === 0) return [];
        return columnCards(board, column, settings, (syntax) => syntax === 'fountain').map(({ card }) => card.text.trim());
      }),
    )
    .filter((t) => t !== '');
  return `${texts.join('\n\n').replace(/\s+$/, '')}\n`;
}
