// The map's hold on changes the AI applies: they are accepted only while the map is arranged as
// it was when the request was made, and the created cards are then placed by restoring the
// layout against the new boards.
import type { Board } from '../../document';
import { storyCommandPendingIds } from '../../story-map/commands';
import type { StoryMapLayout } from '../../story-map/model/types';
import type { AiRequest } from '../workspace/requests';
import type { StoryChange, StoryTask } from './storyTypes';

type Arrangement = Pick<StoryMapLayout, 'nodes' | 'identity' | 'orderDirty'>;

/** Same places for every node and the same unapplied moves; the viewport, preferences and editor sizes do not count. */
export function sameArrangement(a: Arrangement, b: Arrangement): boolean {
  if (a.nodes === b.nodes && a.identity === b.identity && a.orderDirty === b.orderDirty) return true;
  if (a.orderDirty.join('\n') !== b.orderDirty.join('\n')) return false;
  const ids = Object.keys(a.nodes);
  if (ids.length !== Object.keys(b.nodes).length || Object.keys(a.identity).length !== Object.keys(b.identity).length) return false;
  for (const id of ids) {
    const x = a.nodes[id]!;
    const y = Object.prototype.hasOwnProperty.call(b.nodes, id) ? b.nodes[id] : undefined;
    if (!y || x.kind !== y.kind || x.parentId !== y.parentId || x.x !== y.x || x.y !== y.y || !!x.hidden !== !!y.hidden || x.collapsed !== y.collapsed) return false;
  }
  for (const id of Object.keys(a.identity)) {
    const x = a.identity[id]!;
    const y = Object.prototype.hasOwnProperty.call(b.identity, id) ? b.identity[id] : undefined;
    if (!y || x.parentId !== y.parentId || x.order !== y.order) return false;
  }
  return true;
}

/** The cards a story change places next to while their moves on the map are still unapplied. */
export function storyPendingIds(task: StoryTask, createdIds: readonly string[], layout: Pick<StoryMapLayout, 'nodes' | 'identity'> | null | undefined): string[] {
  if (!layout || createdIds.length === 0) return [];
  return storyCommandPendingIds({ type: 'addScene', text: '', parentId: task.parentId }, layout);
}

export interface MapLayoutSource {
  layout(): StoryMapLayout | null;
  boards(): readonly Board[];
  /** Restores the layout against these boards, placing cards it does not know yet. */
  followBoards(boards: readonly Board[]): void;
  select(ids: readonly string[]): void;
  /** Opens the map's review of its pending moves; `then` runs once they were applied. */
  reviewStructure?(then: () => void): void;
}

/** The request bound to the layout it was made with. */
export function withMapLayout(request: AiRequest, map: MapLayoutSource): AiRequest {
  const made = map.layout();
  const place = () => map.followBoards(map.boards());
  return {
    ...request,
    storyLayout: made,
    canApply: () => {
      const now = map.layout();
      return !!made && !!now && sameArrangement(made, now) && (request.canApply?.() ?? true);
    },
    onApplied: (result) => {
      place();
      request.onApplied?.(result);
    },
    // Called before onApplied, which places the new scenes.
    onStoryApplied: (change: StoryChange<unknown>) => {
      if (change.selectedId) map.select([change.selectedId]);
      request.onStoryApplied?.(change);
    },
  };
}

/**
 * A story request of the map: bound to the layout it was made with, and, while moves are pending,
 * handed back to the map for their review, which opens it again (from the new layout) with the
 * proposal and instruction the writer had.
 */
export function storyRequestOnMap(request: AiRequest, map: MapLayoutSource, open: (request: AiRequest) => void): AiRequest {
  const held = withMapLayout(request, map);
  const review = map.reviewStructure;
  if (!review) return held;
  return {
    ...held,
    onReviewStructure: ({ source, instruction }) =>
      review.call(map, () => open(storyRequestOnMap({ ...request, instruction, storySource: source }, map, open))),
  };
}
