// The Word export record of a document: the boards and columns the export rules keep, each with
// the cards the Read View shows, as typed blocks and runs.
import type { DocxExportBlock, DocxExportCard, DocxExportDocument } from '../../bridge';
import type { ThemeVariant } from '../../card-content/types';
import { flattenAcrossFiles, type FlattenContext } from '../../cross-file';
import { resolveCardSyntax, type Board, type DocumentSettings } from '../../document';
import { convertQuotes } from '../../theme/quotes';
import { cardContentToDocxBlocks, fountainToDocxParagraphs, rawToDocxBlocks, type DocxDisplayOptions } from './cardBlocks';
import { applyOutlineExportRule, cardMetaLine, columnExported, syntaxRendered } from './cardPreparation';
import { ListIdAllocator } from './listIds';
import type { MermaidPictureMaker } from './mermaidPicture';

export interface DocxBuildOptions {
  title?: string;
  exportDate?: string | null;
  pageSize?: string;
  template?: string;
  mermaidTheme?: ThemeVariant;
}

/** A board after include resolution, with the document it was read from ('' when unsaved). */
export interface SourcedBoard {
  board: Board;
  sourceDocumentPath: string;
}

export type DocxSettings = Pick<DocumentSettings, 'dateTimeFormat' | 'cardSyntax' | 'exportDoubleQuoteStyle' | 'exportSingleQuoteStyle'>;

export interface DocxBuildInput {
  boards: readonly SourcedBoard[];
  options: DocxDisplayOptions;
  documentPath: string | null;
  settings: DocxSettings;
  build?: DocxBuildOptions;
  drawMermaid?: MermaidPictureMaker;
}

// References into included documents read the boards the include resolution brought in.
function flattenContext(input: DocxBuildInput): FlattenContext {
  const root = input.documentPath ?? '';
  const byDocument = new Map<string, Board[]>();
  for (const { board, sourceDocumentPath } of input.boards) {
    const list = byDocument.get(sourceDocumentPath) ?? [];
    list.push(board);
    byDocument.set(sourceDocumentPath, list);
  }
  return {
    boards: byDocument.get(root) ?? [],
    documentPath: input.documentPath,
    loader: { boards: (path) => byDocument.get(path) ?? 'failed' },
  };
}

export async function buildDocxExportDocument(input: DocxBuildInput): Promise<DocxExportDocument> {
  const { options, settings } = input;
  const build = input.build ?? {};
  const quotes = (text: string) => convertQuotes(text, settings.exportDoubleQuoteStyle, settings.exportSingleQuoteStyle);
  const flatten = flattenContext(input);
  const listIds = new ListIdAllocator();
  const boards: DocxExportDocument['boards'] = [];

  for (const { board, sourceDocumentPath } of input.boards) {
    if (board.settings.exportIncluded === false) continue;
    const columns: DocxExportDocument['boards'][number]['columns'] = [];
    for (const column of board.columns) {
      if (!columnExported(board, column)) continue;
      const cards: DocxExportCard[] = [];
      for (const card of column.items) {
        const syntax = resolveCardSyntax(card, column, board, settings);
        if (!syntaxRendered(syntax, options)) continue;
        const text = quotes(flattenAcrossFiles(card.text, flatten, sourceDocumentPath || null));
        let blocks: DocxExportBlock[];
        if (syntax === 'raw') blocks = rawToDocxBlocks(text);
        else if (syntax === 'fountain') blocks = fountainToDocxParagraphs(text);
        else
          blocks = await cardContentToDocxBlocks(applyOutlineExportRule(text, board), {
            options,
            sourceDocumentPath,
            // Media folders follow the board's name as written, before any quote conversion.
            boardName: board.name,
            mermaidTheme: build.mermaidTheme ?? 'light',
            listIds,
            drawMermaid: input.drawMermaid,
          });
        const meta = cardMetaLine(card, options, settings.dateTimeFormat);
        if (blocks.length === 0 && meta === null) continue;
        cards.push(meta === null ? { blocks } : { meta, blocks });
      }
      // Columns left without cards go, whether the filters or the cards themselves emptied them.
      if (cards.length > 0) columns.push({ name: quotes(column.name), cards });
    }
    if (columns.length > 0) boards.push({ name: quotes(board.name), columns });
  }

  return {
    title: build.title ?? '',
    date: build.exportDate ?? null,
    pageSize: build.pageSize ?? 'a4',
    template: build.template ?? 'clean_pdf',
    boards,
  };
}
