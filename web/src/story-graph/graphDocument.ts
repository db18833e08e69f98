// The board a story graph draws for its scope, and the nodes it holds.
import type { Board, Card } from '../document';
import { cardMatchesFilter } from '../filter/matching';
import type { FilterMode } from '../filter/query';
import { normalizeStoryNodes, type StoryNode } from '../story/storyNodes';
import type { GraphScope } from './graphScope';

export function graphBoard(boards: readonly Board[], activeBoard: number, activeColumn: number, scope: GraphScope): Board | null {
  const board = boards[activeBoard] ?? boards[0];
  if (!board) return null;
  if (scope === 'all' && boards.length > 1) {
    return {
      ...board,
      id: 'story-graph-document',
      name: 'Story Graph',
      columns: boards.flatMap((b) => b.columns.map((c) => ({ ...c, id: `${b.id}:${c.id}` }))),
    };
  }
  if (scope === 'column' && board.columns.length > 1) {
    const column = board.columns[activeColumn] ?? board.columns[0]!;
    return { ...board, columns: [column] };
  }
  return board;
}

export function countCards(board: Board | null | undefined): number {
  return board ? board.columns.reduce((n, c) => n + c.items.length, 0) : 0;
}

export interface GraphNodes {
  all: StoryNode[];
  filtered: StoryNode[];
  allowed: Set<string> | null;
  visibleCards: number;
  totalCards: number;
}

export function graphNodes(board: Board | null, filter: string, filterMode: FilterMode, filtered: boolean): GraphNodes {
  if (!board) return { all: [], filtered: [], allowed: null, visibleCards: 0, totalCards: 0 };
  const all = normalizeStoryNodes(board).nodes;
  const cards = board.columns.flatMap((c) => c.items.filter((i): i is Card => (i as Card).kind === 'card' || (i as Card).text !== undefined));
  if (!filtered || filter.trim() === '') return { all, filtered: all, allowed: null, visibleCards: cards.length, totalCards: cards.length };
  const allowed = new Set(cards.filter((c) => cardMatchesFilter(c, filter, filterMode)).map((c) => c.id));
  return { all, filtered: normalizeStoryNodes(board, { allowedCardIds: allowed }).nodes, allowed, visibleCards: allowed.size, totalCards: cards.length };
}
