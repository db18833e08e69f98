// Resizing a board or column frame by an edge or corner, and the automatic height of a card.
import { own } from '../model/ids';
import type { MapNode, StoryMapLayout } from '../model/types';
import { drawnSize } from '../model/viewport';
import { growFrames, makeRoom } from './frames';
import { CARD_HEADER, clampAll, copyNodes, HEADER, mapChildren, MIN_CONTENT, MIN_FRAME, PADDING, SIZE_MAX, SNAP } from './geometry';

export interface ResizeEdges {
  left?: boolean;
  right?: boolean;
  top?: boolean;
  bottom?: boolean;
}

/** The smallest frame that still holds the children with their padding. */
export function minimumFrame(layout: StoryMapLayout, id: string): { width: number; height: number } {
  let width: number = MIN_FRAME.width;
  let height: number = MIN_FRAME.height;
  for (const kid of mapChildren(layout.nodes).get(id) ?? []) {
    const child = layout.nodes[kid]!;
    const size = drawnSize(child);
    width = Math.max(width, child.x + size.width + PADDING);
    height = Math.max(height, child.y + size.height + PADDING);
  }
  return { width, height };
}

function childBounds(layout: StoryMapLayout, id: string): { left: number; top: number } | null {
  const kids = mapChildren(layout.nodes).get(id) ?? [];
  if (kids.length === 0) return null;
  return {
    left: Math.min(...kids.map((k) => layout.nodes[k]!.x)),
    top: Math.min(...kids.map((k) => layout.nodes[k]!.y)),
  };
}

function maximumFrame(layout: StoryMapLayout, node: MapNode): { width: number; height: number } {
  const parent = node.parentId === null ? undefined : own(layout.nodes, node.parentId);
  if (!parent) return { width: SIZE_MAX, height: SIZE_MAX };
  return { width: Math.max(1, Math.min(SIZE_MAX, parent.width - node.x - PADDING)), height: Math.max(1, Math.min(SIZE_MAX, parent.height - node.y - PADDING)) };
}

/** The layout after dragging the given edges of a frame by (dx, dy) map units. */
export function resizeFrame(layout: StoryMapLayout, id: string, edges: ResizeEdges, dx: number, dy: number, snap = false): StoryMapLayout {
  const node = own(layout.nodes, id);
  if (!node || node.kind === 'card') return layout;
  if (snap) {
    dx = Math.round(dx / SNAP) * SNAP;
    dy = Math.round(dy / SNAP) * SNAP;
  }
  const nodes = copyNodes(layout.nodes);
  const min = minimumFrame(layout, id);
  const max = maximumFrame(layout, node);
  let { x, y, width, height } = node;
  let shiftX = 0;
  let shiftY = 0;
  if (edges.right) width = Math.min(max.width, Math.max(min.width, node.width + dx));
  if (edges.bottom) height = Math.min(max.height, Math.max(min.height, node.height + dy));
  const bounds = childBounds(layout, id);
  if (edges.left) {
    // Moving the left edge right pulls the children left, never closer than the padding.
    const most = Math.min(node.width - MIN_FRAME.width, bounds ? bounds.left - PADDING : Infinity);
    const d = Math.min(dx, most);
    const applied = Math.max(d, -(SIZE_MAX - node.width));
    x = node.x + applied;
    width = node.width - applied;
    shiftX = -applied;
  }
  if (edges.top) {
    const most = Math.min(node.height - MIN_FRAME.height, bounds ? bounds.top - HEADER : Infinity);
    const d = Math.min(dy, most);
    const applied = Math.max(d, -(SIZE_MAX - node.height));
    y = node.y + applied;
    height = node.height - applied;
    shiftY = -applied;
  }
  nodes[id] = { ...node, x, y, width, height };
  if (shiftX !== 0 || shiftY !== 0) {
    for (const kid of mapChildren(layout.nodes).get(id) ?? []) {
      const child = nodes[kid]!;
      nodes[kid] = { ...child, x: child.x + shiftX, y: child.y + shiftY };
    }
  }
  makeRoom(nodes, [id], 'resize');
  growFrames(nodes);
  return { ...layout, nodes: clampAll(nodes) };
}

export type SizeCheck = { ok: true } | { ok: false; minimum?: { width: number; height: number }; maximum?: number };

/** The "Set size…" dialog's check of an explicit frame size. */
export function checkFrameSize(layout: StoryMapLayout, id: string, width: number, height: number): SizeCheck {
  const node = own(layout.nodes, id);
  if (!node) return { ok: false };
  if (!Number.isFinite(width) || !Number.isFinite(height) || width > SIZE_MAX || height > SIZE_MAX) return { ok: false, maximum: SIZE_MAX };
  const min = minimumFrame(layout, id);
  if (width < min.width || height < min.height) return { ok: false, minimum: min };
  return { ok: true };
}

export function setFrameSize(layout: StoryMapLayout, id: string, width: number, height: number): StoryMapLayout {
  const node = own(layout.nodes, id);
  if (!node || !checkFrameSize(layout, id, width, height).ok) return layout;
  return resizeFrame(layout, id, { right: true, bottom: true }, width - node.width, height - node.height);
}

export function headerHeight(node: MapNode): number {
  return node.headerMode === 'hidden' ? 0 : CARD_HEADER;
}

/** A card with automatic height follows its measured content. */
export function autoHeight(layout: StoryMapLayout, id: string, contentHeight: number): StoryMapLayout {
  const node = own(layout.nodes, id);
  if (!node || node.kind !== 'card' || !node.autoHeight || !Number.isFinite(contentHeight)) return layout;
  const header = headerHeight(node);
  const height = Math.min(SIZE_MAX, Math.max(header + MIN_CONTENT, contentHeight + header));
  if (height === node.height) return layout;
  const nodes = copyNodes(layout.nodes);
  nodes[id] = { ...node, height };
  makeRoom(nodes, [id], 'resize');
  growFrames(nodes);
  return { ...layout, nodes: clampAll(nodes) };
}
