// A card's text as Word blocks, by its syntax: Markdown with its embeds, Fountain as plain
// paragraphs, raw text as one code block. The Read View's switches decide which embeds go along.
import type { DocxExportBlock } from '../../bridge';
import { removeBlockIds } from '../../card-content/flatten';
import { segmentCardText, type ContentSegment } from '../../card-content/segments';
import type { ThemeVariant } from '../../card-content/types';
import type { ReadViewOptions } from '../../document';
import { embedImagePath, markdownImageResolver } from './imagePaths';
import type { ListIdAllocator } from './listIds';
import { cardMarkdownToDocxBlocks } from './markdownBlocks';
import { mermaidPicture, type MermaidPictureMaker } from './mermaidPicture';

export type DocxDisplayOptions = Pick<
  ReadViewOptions,
  | 'showImages'
  | 'pdfDisplay'
  | 'audioDisplay'
  | 'mermaidDisplay'
  | 'plotDisplay'
  | 'renderMarkdown'
  | 'renderFountain'
  | 'skipEmptyColumns'
  | 'showImportance'
  | 'showDates'
  | 'showTags'
>;

export interface CardBlockContext {
  options: DocxDisplayOptions;
  /** The document the card's board came from; '' while it is unsaved. */
  sourceDocumentPath: string;
  boardName: string;
  mermaidTheme: ThemeVariant;
  listIds: ListIdAllocator;
  /** Replaced in tests, where no page can draw a diagram. */
  drawMermaid?: MermaidPictureMaker;
}

const lastComponent = (path: string) => path.replace(/\\/g, '/').split('/').filter((s) => s !== '').pop() ?? path;

export function fountainToDocxParagraphs(text: string): DocxExportBlock[] {
  return text
    .replace(/\r\n?/g, '\n')
    .split(/\n{2,}/)
    .map((piece) => piece.trim())
    .filter((piece) => piece !== '')
    .map((piece) => ({ type: 'paragraph', runs: [{ text: piece.replace(/\n/g, ' ') }] }));
}

export function rawToDocxBlocks(text: string): DocxExportBlock[] {
  const trimmed = text.trim();
  return trimmed === '' ? [] : [{ type: 'code', text: trimmed }];
}

const italicName = (filename: string): DocxExportBlock => ({ type: 'paragraph', runs: [{ text: lastComponent(filename), italic: true }] });

async function segmentBlocks(segment: ContentSegment, ctx: CardBlockContext): Promise<DocxExportBlock[]> {
  const { options } = ctx;
  const markdown = (text: string) =>
    cardMarkdownToDocxBlocks(text, { headingOffset: 2, listIds: ctx.listIds, resolveImagePath: markdownImageResolver(ctx.sourceDocumentPath) });
  switch (segment.type) {
    case 'text':
      return markdown(segment.value);
    case 'image': {
      if (!options.showImages) return [];
      const path = embedImagePath(ctx.sourceDocumentPath, ctx.boardName, segment.filename);
      const block: DocxExportBlock = { type: 'image', alt: lastComponent(segment.filename), widthPx: segment.width, heightPx: segment.height };
      return [path === null ? block : { ...block, path }];
    }
    case 'pdf':
      return options.pdfDisplay === 'off' ? [] : [italicName(segment.filename)];
    case 'audio':
      return options.audioDisplay === 'off' ? [] : [italicName(segment.filename)];
    case 'mermaid': {
      if (options.mermaidDisplay === 'off') return [];
      const picture = await (ctx.drawMermaid ?? mermaidPicture)(segment.code, ctx.mermaidTheme);
      return [picture ?? { type: 'code', text: segment.code }];
    }
    case 'plot':
      return options.plotDisplay === 'off' ? [] : markdown(segment.raw);
    case 'code':
      return [{ type: 'code', text: segment.code }];
    case 'instance':
      // Instances were expanded into the text before the card got here.
      return [];
  }
}

export async function cardContentToDocxBlocks(text: string, ctx: CardBlockContext): Promise<DocxExportBlock[]> {
  const out: DocxExportBlock[] = [];
  // Block anchors are for references; the card never shows them.
  for (const segment of segmentCardText(removeBlockIds(text).text)) out.push(...(await segmentBlocks(segment, ctx)));
  return out;
}
