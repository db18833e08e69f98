// On a large map React Flow is handed only the nodes in or near the view: it works through every
// node it holds on each frame of a pan, zoom or drag. Selected nodes, the frames around what is
// handed and the far ends of connections leaving it are always handed too, so selection, dragging
// a selection that reaches out of view, and edges to cards out of view still work.
import type { Node } from '@xyflow/react';
import type { Rect } from '../arrange/geometry';

/** Below this many drawn nodes everything is handed (React Flow's own minimap draws them all). */
export const CULL_FROM = 1000;
/** The handed area reaches this many view sizes beyond each side of the view. */
export const CULL_MARGIN = 0.5;
/** Zooming in by more than this factor shrinks the handed area again. */
const ZOOM_IN_FACTOR = 2;

export interface ViewState {
  x: number;
  y: number;
  zoom: number;
  /** The canvas in screen pixels. */
  width: number;
  height: number;
}

export interface CullWindow extends Rect {
  /** The zoom the window was made at. */
  zoom: number;
}

/** The map area a view shows, in map units. */
export function viewRect(view: ViewState): Rect {
  return { x: -view.x / view.zoom, y: -view.y / view.zoom, width: view.width / view.zoom, height: view.height / view.zoom };
}

export function cullWindow(view: ViewState, margin = CULL_MARGIN): CullWindow {
  const r = viewRect(view);
  return { x: r.x - r.width * margin, y: r.y - r.height * margin, width: r.width * (1 + 2 * margin), height: r.height * (1 + 2 * margin), zoom: view.zoom };
}

/**
 * How the window made earlier fits this view: it serves it, it covers it but is far too large
 * (the view zoomed in), or it leaves part of the view uncovered.
 */
export function windowFit(window: CullWindow | null, view: ViewState): 'serves' | 'oversized' | 'uncovered' {
  if (!window) return 'uncovered';
  const r = viewRect(view);
  const covers = r.x >= window.x && r.y >= window.y && r.x + r.width <= window.x + window.width && r.y + r.height <= window.y + window.height;
  if (!covers) return 'uncovered';
  return view.zoom > window.zoom * ZOOM_IN_FACTOR ? 'oversized' : 'serves';
}

/** Absolute rectangles of canvas nodes listed parents first (positions of children are relative). */
export function absoluteRects(nodes: readonly Node[]): Map<string, Rect> {
  const out = new Map<string, Rect>();
  for (const n of nodes) {
    const parent = n.parentId ? out.get(n.parentId) : undefined;
    out.set(n.id, { x: n.position.x + (parent?.x ?? 0), y: n.position.y + (parent?.y ?? 0), width: n.width ?? 0, height: n.height ?? 0 });
  }
  return out;
}

export interface CullInput<N extends Node> {
  nodes: readonly N[];
  rects: ReadonlyMap<string, Rect>;
  window: Rect;
  /** Handed whatever their place (the selection, a card being edited). */
  keep: Iterable<string>;
  /** Connections between nodes: one end handed brings the other. */
  edges: readonly { source: string; target: string }[];
}

const overlaps = (a: Rect, b: Rect) => a.x <= b.x + b.width && a.x + a.width >= b.x && a.y <= b.y + b.height && a.y + a.height >= b.y;

/** The nodes to hand React Flow, in their given order. */
export function cullNodes<N extends Node>({ nodes, rects, window, keep, edges }: CullInput<N>): N[] {
  const byId = new Map(nodes.map((n) => [n.id, n]));
  const handed = new Set<string>();
  for (const n of nodes) {
    const r = rects.get(n.id);
    if (r && overlaps(r, window)) handed.add(n.id);
  }
  for (const id of keep) if (byId.has(id)) handed.add(id);
  const ends: string[] = [];
  for (const e of edges) {
    if (handed.has(e.source) && !handed.has(e.target)) ends.push(e.target);
    else if (handed.has(e.target) && !handed.has(e.source)) ends.push(e.source);
  }
  for (const id of ends) if (byId.has(id)) handed.add(id);
  // A child needs its frame in React Flow to be placed.
  for (const id of [...handed]) {
    for (let at = byId.get(id)?.parentId; at && !handed.has(at); at = byId.get(at)?.parentId) handed.add(at);
  }
  if (handed.size === nodes.length) return nodes as N[];
  return nodes.filter((n) => handed.has(n.id));
}
