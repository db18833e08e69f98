// Which boards, columns and cards a play document is built from, merged into one
// synthetic board whose cards remember where they came from.
import { createDefaultBoardSettings, isGroupCard, type Board, type Card, type CardSyntax } from '../document';
import { inheritGroupTags } from './storyNodes';
import { parseStructuralTag } from './structuralTags';

export interface CardOrigin {
  board: Board;
  boardId: string;
  boardName: string;
  documentPath: string;
  columnName: string;
  cardIndex: number;
  syntax: CardSyntax;
  reference: boolean;
}

export interface PlayBoard {
  board: Board;
  origins: Map<string, CardOrigin>;
  allowed: Set<string>;
  excludedCards: Set<string>;
  hasAuthoredStoryNodes: boolean;
}

export interface PlayBoardOptions {
  title?: string;
  selectedCardIds?: ReadonlySet<string>;
  allowedCardIds?: ReadonlySet<string>;
  documentPath?: string;
  namespace: string;
  cardSyntax: string;
}

function sameName(a: string, b: string | null | undefined): boolean {
  if (b === null || b === undefined || b.trim() === '') return false;
  return a === b || a.trim().toLowerCase() === b.trim().toLowerCase();
}

export function referenceColumnIndex(board: Board): number {
  const exact = board.columns.findIndex((c) => !c.isArchive && c.name === board.settings.refColumnName);
  if (exact !== -1) return exact;
  return board.columns.findIndex((c) => !c.isArchive && sameName(c.name, board.settings.refColumnName));
}

export function lenientSyntax(value: unknown): CardSyntax {
  const word = typeof value === 'string' ? value.trim().toLowerCase() : '';
  if (word === 'fountain' || word === 'fnt') return 'fountain';
  if (word === 'raw' || word === 'plain' || word === 'text') return 'raw';
  return 'markdown';
}

function columnSyntax(board: Board, columnName: string): string | undefined {
  const map = board.settings.cardSyntaxColumns as Record<string, unknown> | undefined;
  if (!map || !Object.prototype.hasOwnProperty.call(map, columnName)) return undefined;
  const value = map[columnName];
  return typeof value === 'string' ? value : undefined;
}

export function anyBoardPlayFlag(boards: readonly Board[]): boolean {
  return boards.some((board) => typeof board.settings.playIncluded === 'boolean');
}

const STORY_TAG_FLAGS = new Set(['author-only', 'type']);

function hasStoryTag(card: Card): boolean {
  return card.tags.some((tag) => parseStructuralTag(tag)?.kind === 'story');
}

export function buildPlayBoard(boards: readonly Board[], activeBoardIndex: number, options: PlayBoardOptions): PlayBoard {
  const anyFlag = anyBoardPlayFlag(boards);
  const origins = new Map<string, CardOrigin>();
  const allowed = new Set<string>();
  const excludedCards = new Set<string>();
  let hasAuthoredStoryNodes = false;
  const columns: Board['columns'] = [];
  boards.forEach((original, boardIndex) => {
    const board = inheritGroupTags(original, options.namespace);
    const boardFlag = board.settings.playIncluded;
    const boardExcluded = boardFlag === false;
    const reference = referenceColumnIndex(board);
    const documentPath = (original as Board & { sourceDocumentPath?: string }).sourceDocumentPath ?? options.documentPath ?? '';
    board.columns.forEach((column, columnIndex) => {
      const items: Card[] = [];
      column.items.forEach((card, cardIndex) => {
        if (isGroupCard(card)) return;
        if (boardExcluded) excludedCards.add(card.id);
        else if (hasStoryTag(card)) hasAuthoredStoryNodes = true;
        const selected = !boardExcluded && options.selectedCardIds?.has(card.id) === true;
        const decided = card.play ?? column.play ?? boardFlag;
        const included = boardExcluded ? false : decided ?? (!anyFlag && boardIndex === activeBoardIndex);
        const isReference = columnIndex === reference;
        if (!isReference && !selected && !included) return;
        let kept = card;
        const explicitlyExcluded = boardExcluded || decided === false;
        if (!boardExcluded && (selected || !explicitlyExcluded)) allowed.add(card.id);
        if (selected && explicitlyExcluded && !hasStoryTag(card)) {
          // Played on request although excluded: a plain scene of its own for this analysis.
          const tags = card.tags.filter((tag) => {
            const kind = parseStructuralTag(tag)?.kind;
            return !kind || !STORY_TAG_FLAGS.has(kind);
          });
          kept = { ...card, tags: [...tags, 'story', 'type/scene', 'story/flow/explicit'] };
        }
        origins.set(card.id, {
          board: original,
          boardId: original.id,
          boardName: original.name,
          documentPath,
          columnName: column.name,
          cardIndex,
          syntax: card.syntax ?? lenientSyntax(columnSyntax(board, column.name) ?? options.cardSyntax),
          reference: isReference,
        });
        items.push(kept);
      });
      columns.push({ ...column, id: `${board.id}:${column.id}`, items });
    });
  });
  if (options.allowedCardIds) for (const id of [...allowed]) if (!options.allowedCardIds.has(id)) allowed.delete(id);
  const settingsSource = boards[activeBoardIndex] ?? boards[0];
  const board: Board = {
    id: 'play-document',
    name: options.title ?? 'Playthrough',
    settings: settingsSource ? settingsSource.settings : createDefaultBoardSettings(),
    columns,
  };
  return { board, origins, allowed, excludedCards, hasAuthoredStoryNodes };
}
