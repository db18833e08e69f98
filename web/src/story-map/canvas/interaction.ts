// Pointer and keyboard geometry of the canvas: box selection, where a directional add lands,
// and which frame receives a card created at a point.
import { absoluteRect, insideCollapsed, type Rect } from '../arrange/geometry';
import type { StoryMapLayout } from '../model/types';

export const MARQUEE_MODES = ['directional', 'full', 'partial'] as const;
export type MarqueeMode = (typeof MARQUEE_MODES)[number];

export interface Box {
  startX: number;
  startY: number;
  endX: number;
  endY: number;
}

function rectOf(box: Box): Rect {
  return { x: Math.min(box.startX, box.endX), y: Math.min(box.startY, box.endY), width: Math.abs(box.endX - box.startX), height: Math.abs(box.endY - box.startY) };
}

const inside = (r: Rect, b: Rect) => r.x >= b.x && r.y >= b.y && r.x + r.width <= b.x + b.width && r.y + r.height <= b.y + b.height;
const touches = (r: Rect, b: Rect) => r.x < b.x + b.width && r.x + r.width > b.x && r.y < b.y + b.height && r.y + r.height > b.y;
/** A touching box takes a frame only when it reaches to or beyond one of the frame's edges. */
const reachesEdge = (r: Rect, b: Rect) => b.x <= r.x || b.y <= r.y || b.x + b.width >= r.x + r.width || b.y + b.height >= r.y + r.height;

/** The nodes a box drawn in map units selects among `candidates`. */
export function boxSelection(layout: StoryMapLayout, candidates: readonly string[], box: Box, mode: MarqueeMode): string[] {
  const b = rectOf(box);
  if (b.width === 0 || b.height === 0) return [];
  const touching = mode === 'partial' || (mode === 'directional' && box.endX < box.startX);
  return candidates.filter((id) => {
    const r = absoluteRect(layout.nodes, id);
    if (!touching) return inside(r, b);
    if (!touches(r, b)) return false;
    return layout.nodes[id]!.kind === 'card' || reachesEdge(r, b);
  });
}

export type Direction = { dx: -1 | 0 | 1; dy: -1 | 0 | 1 };
export const SIDE_STEP = 40 + 145;
export const VERTICAL_STEP = 40 + 95;

/** Where a card added beside the selection (or at the view centre without one) is centred. */
export function directionalPoint(selection: Rect | null, centre: { x: number; y: number }, d: Direction): { x: number; y: number } {
  if (!selection) return centre;
  const midX = selection.x + selection.width / 2;
  const midY = selection.y + selection.height / 2;
  const x = d.dx > 0 ? selection.x + selection.width + SIDE_STEP : d.dx < 0 ? selection.x - SIDE_STEP : midX;
  const y = d.dy > 0 ? selection.y + selection.height + VERTICAL_STEP : d.dy < 0 ? selection.y - VERTICAL_STEP : midY;
  return { x, y };
}

export function boundsOf(layout: StoryMapLayout, ids: readonly string[]): Rect | null {
  const rects = ids.filter((id) => layout.nodes[id]).map((id) => absoluteRect(layout.nodes, id));
  if (rects.length === 0) return null;
  const x = Math.min(...rects.map((r) => r.x));
  const y = Math.min(...rects.map((r) => r.y));
  return { x, y, width: Math.max(...rects.map((r) => r.x + r.width)) - x, height: Math.max(...rects.map((r) => r.y + r.height)) - y };
}

/** The innermost column or group under a point: groups first, then the smallest. */
export function containerAt(layout: StoryMapLayout, point: { x: number; y: number }): string | null {
  let best: { id: string; group: boolean; area: number } | null = null;
  for (const id of Object.keys(layout.nodes)) {
    const node = layout.nodes[id]!;
    if ((node.kind !== 'column' && node.kind !== 'group') || node.collapsed || id === layout.fallbackColumnId) continue;
    if (insideCollapsed(layout.nodes, id)) continue;
    const r = absoluteRect(layout.nodes, id);
    if (point.x < r.x || point.y < r.y || point.x > r.x + r.width || point.y > r.y + r.height) continue;
    const candidate = { id, group: node.kind === 'group', area: r.width * r.height };
    if (!best || (candidate.group && !best.group) || (candidate.group === best.group && candidate.area < best.area)) best = candidate;
  }
  return best?.id ?? null;
}
