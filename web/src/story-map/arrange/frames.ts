// Frames that grow around what they hold, and the room a node that sticks out of its container
// makes by pushing the container's edges outwards.
import { own } from '../model/ids';
import type { Keyed, MapKind, MapNode } from '../model/types';
import { drawnSize } from '../model/viewport';
import { ancestorsOf, HEADER, mapChildren, PADDING, SIZE_MAX, withinLimits } from './geometry';

const FRAME_ORDER: readonly Exclude<MapKind, 'card'>[] = ['group', 'column', 'board'];

/** Groups, then columns, then boards: children at least 40 / 76 inside, frames around them. */
export function growFrames(nodes: Keyed<MapNode>): Keyed<MapNode> {
  const children = mapChildren(nodes);
  for (const kind of FRAME_ORDER) {
    for (const [parent, kids] of children) {
      const container = own(nodes, parent);
      if (!container || container.kind !== kind) continue;
      let width = container.width;
      let height = container.height;
      for (const id of kids) {
        const child = nodes[id]!;
        if (child.x < PADDING || child.y < HEADER) nodes[id] = withinLimits({ ...child, x: Math.max(child.x, PADDING), y: Math.max(child.y, HEADER) });
        const placed = nodes[id]!;
        const size = drawnSize(placed);
        width = Math.max(width, placed.x + size.width + PADDING);
        height = Math.max(height, placed.y + size.height + PADDING);
      }
      width = Math.min(width, SIZE_MAX);
      height = Math.min(height, SIZE_MAX);
      if (width !== container.width || height !== container.height) nodes[parent] = { ...container, width, height };
    }
  }
  return nodes;
}

export type RoomMode = 'drag' | 'resize' | 'preview';

function entirelyInside(node: MapNode, parent: MapNode): boolean {
  const size = drawnSize(node);
  return node.x >= 0 && node.y >= 0 && node.x + size.width <= parent.width && node.y + size.height <= parent.height;
}

/** Pushes the edges of the containers of moved nodes out until each node fits with its padding. */
export function makeRoom(nodes: Keyed<MapNode>, moved: readonly string[], mode: RoomMode): Keyed<MapNode> {
  const movedSet = new Set(moved);
  const children = mapChildren(nodes);
  for (const id of moved) {
    const node = own(nodes, id);
    if (!node || node.parentId === null) continue;
    if (ancestorsOf(nodes, id).some((a) => movedSet.has(a))) continue;
    const parent = own(nodes, node.parentId);
    if (!parent || parent.collapsed) continue;
    if (mode === 'drag' && entirelyInside(node, parent)) continue;
    let childId = id;
    for (let containerId: string | null = node.parentId; containerId !== null; ) {
      const container: MapNode | undefined = own(nodes, containerId);
      if (!container) break;
      const child = nodes[childId]!;
      const left = mode === 'preview' ? 0 : Math.max(0, PADDING - child.x);
      const top = mode === 'preview' ? 0 : Math.max(0, HEADER - child.y);
      if (left > 0 || top > 0) {
        for (const kid of children.get(containerId) ?? []) {
          const k = nodes[kid]!;
          nodes[kid] = withinLimits({ ...k, x: k.x + left, y: k.y + top });
        }
      }
      const placed = nodes[childId]!;
      const size = drawnSize(placed);
      const width = Math.min(SIZE_MAX, Math.max(container.width + left, placed.x + size.width + PADDING));
      const height = Math.min(SIZE_MAX, Math.max(container.height + top, placed.y + size.height + PADDING));
      nodes[containerId] = withinLimits({ ...container, x: container.x - left, y: container.y - top, width, height });
      childId = containerId;
      containerId = container.parentId;
    }
  }
  return nodes;
}
