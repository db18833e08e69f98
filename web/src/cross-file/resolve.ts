// Resolving a reference to a card, one of its blocks or one of its values, in this document or
// in another one the window has loaded.
import { locateCard } from '../cards/internalLinks';
import { parseReferenceTarget, resolveReferencePath, type Board, type Card, type ReferenceTarget } from '../document';
import { blockById, cardBody, cardTitle, firstHeadingText, propertyValue, sectionBySlug, withoutBlockIds } from './cardParts';

export type ResolutionMode = 'inline' | 'block' | 'card';
export type MissingReason = 'cross-file-unsupported' | 'cross-file-loading' | 'source-not-found' | 'section-not-found';

export interface ResolutionSource {
  boardIndex: number;
  columnIndex: number;
  cardIndex: number;
  card: Card;
  boardName: string;
  /** The document the card belongs to ('' when it has no path yet). */
  documentPath: string;
}

export type Resolution =
  | { kind: 'inline'; source: ResolutionSource; value: string | null }
  | { kind: 'block' | 'card'; source: ResolutionSource; content: string }
  | { kind: 'missing'; reason: MissingReason };

/** What a window knows of other documents: their boards, or that they are loading or failed. */
export interface CrossFileLoader {
  boards(path: string): readonly Board[] | 'loading' | 'failed';
}

export interface ResolveContext {
  boards: readonly Board[];
  /** The current document's path; null while it has none. */
  documentPath: string | null;
  loader?: CrossFileLoader | null;
  /** The story-language view: a linked card's text from the translation document, else null. */
  translatedText?: (card: Card, documentPath: string) => string | null;
}

type Location = NonNullable<ReturnType<typeof locateCard>>;
const linkIndexes = new WeakMap<readonly Board[], Map<string, Location>>();

// Link ids are looked up through an index per boards value, built on first use: a board of
// thousands of instances must not search every card for each one.
function locate(boards: readonly Board[], target: ReferenceTarget): Location | null {
  if (target.anchorKind !== 'linkId') return locateCard(boards, target);
  let index = linkIndexes.get(boards);
  if (!index) {
    index = new Map();
    boards.forEach((board, b) =>
      board.columns.forEach((column, c) =>
        column.items.forEach((card, i) => {
          if (card.linkId && !index!.has(card.linkId)) index!.set(card.linkId, { boardIndex: b, columnIndex: c, itemIndex: i, card });
        }),
      ),
    );
    linkIndexes.set(boards, index);
  }
  return index.get(target.anchor) ?? null;
}

// Cards are replaced, never changed, when edited: the content of one stays valid with it.
const cardContents = new WeakMap<Card, string>();
function cardContent(card: Card): string {
  let content = cardContents.get(card);
  if (content === undefined) cardContents.set(card, (content = withoutBlockIds(card.text)));
  return content;
}

const missing = (reason: MissingReason): Resolution => ({ kind: 'missing', reason });

/** Other documents are read only when they are Markdown files. */
export function isMarkdownPath(path: string): boolean {
  return /\.md$/i.test(path);
}

function boardsFor(target: ReferenceTarget, ctx: ResolveContext): { boards: readonly Board[]; path: string } | MissingReason {
  const current = ctx.documentPath ?? '';
  if (target.path === '') return { boards: ctx.boards, path: current };
  if (!target.path.startsWith('/') && current === '') return 'cross-file-unsupported';
  const path = resolveReferencePath(target.path, current);
  if (path === current) return { boards: ctx.boards, path };
  // Nothing but Markdown documents is read for a reference, whatever a card asks for.
  if (!isMarkdownPath(path)) return 'source-not-found';
  if (!ctx.loader) return 'cross-file-unsupported';
  const boards = ctx.loader.boards(path);
  if (boards === 'loading') return 'cross-file-loading';
  if (boards === 'failed') return 'source-not-found';
  return { boards, path };
}

export function resolveReference(target: string | ReferenceTarget, mode: ResolutionMode, ctx: ResolveContext): Resolution {
  const parsed = typeof target === 'string' ? parseReferenceTarget(target.trim()) : target;
  if (!parsed) return missing('source-not-found');
  const chosen = boardsFor(parsed, ctx);
  if (typeof chosen === 'string') return missing(chosen);
  const found = locate(chosen.boards, parsed);
  if (!found) return missing('source-not-found');
  const source: ResolutionSource = {
    boardIndex: found.boardIndex,
    columnIndex: found.columnIndex,
    cardIndex: found.itemIndex,
    card: found.card,
    boardName: chosen.boards[found.boardIndex]?.name ?? '',
    documentPath: chosen.path,
  };
  const translated = found.card.linkId ? ctx.translatedText?.(found.card, chosen.path) : null;
  const text = translated && translated.trim() !== '' ? translated : found.card.text;
  if (mode === 'inline') {
    const value = parsed.fields.length > 0 ? propertyValue(text, parsed.fields) : (firstHeadingText(text) ?? cardTitle(text));
    return { kind: 'inline', source, value };
  }
  if (mode === 'card') return { kind: 'card', source, content: text === found.card.text ? cardContent(found.card) : withoutBlockIds(text) };
  const block =
    parsed.anchorKind === 'blockId' ? blockById(text, parsed.anchor)
      : parsed.section !== null ? sectionBySlug(text, parsed.section)
        : cardBody(text);
  const content = block === null ? '' : withoutBlockIds(block);
  return content === '' ? missing('section-not-found') : { kind: 'block', source, content };
}
