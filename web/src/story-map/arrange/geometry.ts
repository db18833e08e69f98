// Shared measures of the map's arrangement and the small tree helpers every operation uses.
import { keyed, own } from '../model/ids';
import { POSITION_LIMIT, SIZE_MAX } from '../model/ranges';
import type { Keyed, MapNode, StoryMapLayout } from '../model/types';
import { drawnSize } from '../model/viewport';

export const PADDING = 40;
export const HEADER = 76;
export const MIN_FRAME = { width: 320, height: 200 } as const;
export const CARD_HEADER = 48;
export const MIN_CONTENT = 40;
export const ROW_TOLERANCE = 48;
export const SNAP = 20;
export { POSITION_LIMIT, SIZE_MAX };

export interface Rect {
  x: number;
  y: number;
  width: number;
  height: number;
}

const clamp = (v: number, low: number, high: number) => Math.min(high, Math.max(low, v));

/** What the side file's reader keeps: positions within ±10,000,000 and sizes up to 1,000,000. */
export function withinLimits(node: MapNode): MapNode {
  const x = clamp(node.x, -POSITION_LIMIT, POSITION_LIMIT);
  const y = clamp(node.y, -POSITION_LIMIT, POSITION_LIMIT);
  const width = clamp(node.width, 1, SIZE_MAX);
  const height = clamp(node.height, 1, SIZE_MAX);
  if (x === node.x && y === node.y && width === node.width && height === node.height) return node;
  return { ...node, x, y, width, height };
}

export function clampAll(nodes: Keyed<MapNode>): Keyed<MapNode> {
  for (const id of Object.keys(nodes)) nodes[id] = withinLimits(nodes[id]!);
  return nodes;
}

export function copyNodes(nodes: Keyed<MapNode>): Keyed<MapNode> {
  const out = keyed<MapNode>();
  for (const id of Object.keys(nodes)) out[id] = nodes[id]!;
  return out;
}

/** Children by map parent ("" for the top level), in key order. */
export function mapChildren(nodes: Keyed<MapNode>): Map<string, string[]> {
  const out = new Map<string, string[]>();
  for (const id of Object.keys(nodes)) {
    const key = nodes[id]!.parentId ?? '';
    let list = out.get(key);
    if (!list) out.set(key, (list = []));
    list.push(id);
  }
  return out;
}

export function ancestorsOf(nodes: Keyed<MapNode>, id: string): string[] {
  const out: string[] = [];
  const seen = new Set([id]);
  for (let at = own(nodes, id)?.parentId ?? null; at !== null && !seen.has(at); at = own(nodes, at)?.parentId ?? null) {
    if (!own(nodes, at)) break;
    seen.add(at);
    out.push(at);
  }
  return out;
}

export function absoluteOf(nodes: Keyed<MapNode>, id: string): { x: number; y: number } {
  const node = own(nodes, id);
  if (!node) return { x: 0, y: 0 };
  let { x, y } = node;
  for (const a of ancestorsOf(nodes, id)) {
    x += nodes[a]!.x;
    y += nodes[a]!.y;
  }
  return { x, y };
}

export function absoluteRect(nodes: Keyed<MapNode>, id: string): Rect {
  const at = absoluteOf(nodes, id);
  const size = drawnSize(nodes[id]!);
  return { x: at.x, y: at.y, width: size.width, height: size.height };
}

export function overlapArea(a: Rect, b: Rect): number {
  const w = Math.min(a.x + a.width, b.x + b.width) - Math.max(a.x, b.x);
  const h = Math.min(a.y + a.height, b.y + b.height) - Math.max(a.y, b.y);
  return w > 0 && h > 0 ? w * h : 0;
}

/** Whether a node lies inside a collapsed container. */
export function insideCollapsed(nodes: Keyed<MapNode>, id: string): boolean {
  return ancestorsOf(nodes, id).some((a) => nodes[a]!.collapsed);
}

/** Whether the container and everything inside it is drawn: not a fallback container or its child. */
export function isFallback(layout: StoryMapLayout, id: string): boolean {
  return id === layout.fallbackBoardId || id === layout.fallbackColumnId;
}

export function descendantsOf(nodes: Keyed<MapNode>, id: string, children = mapChildren(nodes)): string[] {
  const out: string[] = [];
  const stack = [...(children.get(id) ?? [])];
  while (stack.length > 0) {
    const next = stack.pop()!;
    out.push(next);
    stack.push(...(children.get(next) ?? []));
  }
  return out;
}
