// What find and replace searches on the map: each card counts for the board the map draws it
// under, and only boards shown on the map are "visible".
import { own } from '../model/ids';
import type { MapNode, StoryMapLayout } from '../model/types';

export interface MapFindMembership {
  membership: Map<string, string>;
  visibleBoardIds: string[];
}

export function findMembership(layout: StoryMapLayout, onlyBoardId: string | null): MapFindMembership {
  const membership = new Map<string, string>();
  const boardOf = new Map<string, string | null>();
  const resolve = (id: string): string | null => {
    const known = boardOf.get(id);
    if (known !== undefined) return known;
    boardOf.set(id, null); // guards against a cycle in a damaged layout
    const node: MapNode | undefined = own(layout.nodes, id);
    const board = !node ? null : node.kind === 'board' ? id : node.parentId === null ? null : resolve(node.parentId);
    boardOf.set(id, board);
    return board;
  };
  const visibleBoardIds: string[] = [];
  for (const [id, node] of Object.entries(layout.nodes)) {
    if (node.kind === 'board') {
      if (!node.hidden && (onlyBoardId === null || id === onlyBoardId)) visibleBoardIds.push(id);
      continue;
    }
    if (node.kind !== 'card' && node.kind !== 'group') continue;
    const board = resolve(id);
    if (board) membership.set(id, board);
  }
  return { membership, visibleBoardIds };
}
