// A card created from a connection dropped on empty canvas goes where the pointer let go,
// inside the frame the map gave it, which grows to hold it.
import { growFrames, makeRoom } from '../arrange/frames';
import { absoluteOf, clampAll, copyNodes } from '../arrange/geometry';
import { whenDrawn } from '../canvas/createCard';
import type { StoryMapStore } from '../store/storyMapStore';
import type { Point } from './placement';

export async function placeAtDrop(store: Pick<StoryMapStore, 'layout' | 'subscribe' | 'update'>, id: string, point: Point): Promise<void> {
  if (!(await whenDrawn(store, id))) return;
  const now = store.layout!;
  const node = now.nodes[id]!;
  const origin = node.parentId ? absoluteOf(now.nodes, node.parentId) : { x: 0, y: 0 };
  const nodes = copyNodes(now.nodes);
  nodes[id] = { ...node, x: point.x - origin.x, y: point.y - origin.y };
  makeRoom(nodes, [id], 'resize');
  growFrames(nodes);
  store.update({ ...now, nodes: clampAll(nodes) });
}

