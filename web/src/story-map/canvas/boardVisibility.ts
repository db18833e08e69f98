// Which boards the map shows: the boards a search in the Boards menu finds, and the layout with
// some of them shown, hidden or flipped. Each change is one layout step the writer can undo.
import type { Board } from '../../document';
import type { StoryMapLayout } from '../model/types';
import { foldForSearch, searchTerms } from '../story-tools/identifiers';

export type BoardVisibilityChange = 'show' | 'hide' | 'invert';

export function setBoardsHidden(layout: StoryMapLayout, ids: readonly string[], hidden: (id: string) => boolean): StoryMapLayout {
  const nodes = { ...layout.nodes };
  for (const id of ids) if (nodes[id]?.kind === 'board') nodes[id] = { ...nodes[id]!, hidden: hidden(id) };
  return { ...layout, nodes };
}

/** The boards the layout draws, in document order. */
export function mapBoards(boards: readonly Board[], layout: StoryMapLayout): Board[] {
  return boards.filter((b) => layout.nodes[b.id]?.kind === 'board');
}

/** The map's boards whose name holds every word of the query, accents and case aside. */
export function matchingBoards(boards: readonly Board[], layout: StoryMapLayout, query: string): Board[] {
  const terms = searchTerms(query);
  return mapBoards(boards, layout).filter((b) => {
    const name = foldForSearch(b.name);
    return terms.every((term) => name.includes(term));
  });
}

export function boardShown(layout: StoryMapLayout, id: string): boolean {
  return !layout.nodes[id]?.hidden;
}

/** The layout with the given boards changed; the same layout when nothing changes. */
export function changeBoards(layout: StoryMapLayout, ids: readonly string[], change: BoardVisibilityChange): StoryMapLayout {
  const hidden = (id: string) => (change === 'show' ? false : change === 'hide' ? true : boardShown(layout, id));
  if (ids.every((id) => layout.nodes[id]?.kind !== 'board' || !!layout.nodes[id]!.hidden === hidden(id))) return layout;
  return setBoardsHidden(layout, ids, hidden);
}

/** How many of the map's boards are shown, of how many. */
export function boardCounts(boards: readonly Board[], layout: StoryMapLayout): { count: number; total: number } {
  const all = mapBoards(boards, layout);
  return { count: all.filter((b) => boardShown(layout, b.id)).length, total: all.length };
}

/** The boards the map draws: the active one while only it is shown, else every board not hidden. */
export function shownBoardIds(layout: StoryMapLayout, activeBoardId: string | null): string[] {
  const fallback = layout.fallbackBoardId;
  return Object.keys(layout.nodes).filter((id) => {
    const node = layout.nodes[id]!;
    if (node.kind !== 'board' || node.parentId !== null || id === fallback || node.hidden) return false;
    return activeBoardId === null || id === activeBoardId;
  });
}
