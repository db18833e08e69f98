// Collecting the matches of a pattern across the boards in scope: board by board, column by
// column, card by card, the card text first and then each tag in order.
import type { Board } from '../document';
import { matchRanges } from './pattern';

export interface FindMatch {
  kind: 'text' | 'tag';
  boardIndex: number;
  columnIndex: number;
  itemIndex: number;
  itemId: string;
  tagIndex?: number;
  /** The whole card text or tag text at search time. */
  text: string;
  start: number;
  end: number;
}

export interface FindScope {
  /** The boards searched, by index; all when left out. */
  boardIndices?: readonly number[];
  /** Card id → the board id it counts for (the story map shows some cards under another board). */
  membership?: ReadonlyMap<string, string>;
  /** Board ids searched, with `membership`; takes the place of `boardIndices`. */
  boardIds?: ReadonlySet<string>;
}

export function findMatches(boards: readonly Board[], regex: RegExp, scope: FindScope = {}): FindMatch[] {
  const out: FindMatch[] = [];
  const indices = scope.boardIndices ?? boards.map((_, i) => i);
  const wanted = scope.boardIds ? boards.map((_, i) => i) : indices;
  for (const boardIndex of wanted) {
    const board = boards[boardIndex];
    if (!board) continue;
    board.columns.forEach((column, columnIndex) => {
      column.items.forEach((card, itemIndex) => {
        if (scope.boardIds && !scope.boardIds.has(scope.membership?.get(card.id) ?? board.id)) return;
        const at = { boardIndex, columnIndex, itemIndex, itemId: card.id };
        for (const r of matchRanges(card.text, regex)) out.push({ kind: 'text', ...at, text: card.text, ...r });
        card.tags.forEach((tag, tagIndex) => {
          for (const r of matchRanges(tag, regex)) out.push({ kind: 'tag', ...at, tagIndex, text: tag, ...r });
        });
      });
    });
  }
  return out;
}

/** Orders two matches by place: board, column, item, then the text before the tags, then start. */
export function compareMatchPlace(a: Pick<FindMatch, 'boardIndex' | 'columnIndex' | 'itemIndex' | 'kind' | 'tagIndex' | 'start'>, b: typeof a): number {
  return (
    a.boardIndex - b.boardIndex ||
    a.columnIndex - b.columnIndex ||
    a.itemIndex - b.itemIndex ||
    (a.kind === 'text' ? -1 : a.tagIndex ?? 0) - (b.kind === 'text' ? -1 : b.tagIndex ?? 0) ||
    a.start - b.start
  );
}
