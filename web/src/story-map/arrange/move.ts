// Where a dragged node lands, and the layout after a drag: re-parented nodes, containers marked
// for review, and the fallback containers reserved for what was dropped outside every frame.
import { own } from '../model/ids';
import type { Keyed, MapKind, MapNode, StoryMapLayout } from '../model/types';
import { drawnSize } from '../model/viewport';
import { growFrames, makeRoom } from './frames';
import { absoluteOf, absoluteRect, ancestorsOf, clampAll, copyNodes, HEADER, insideCollapsed, overlapArea, PADDING } from './geometry';
import { containerKey } from './readingOrder';

const CANDIDATES: Record<MapKind, readonly MapKind[]> = {
  board: [],
  column: ['board'],
  group: ['column'],
  card: ['column', 'group'],
};

export const KEEP_SCORE = 0.45;
export const JOIN_SCORE = 0.65;
export const RETURN_PIXELS = 8;

function hiddenBoard(nodes: Keyed<MapNode>, id: string): boolean {
  const top = [id, ...ancestorsOf(nodes, id)].pop()!;
  return nodes[top]?.kind === 'board' && nodes[top]!.hidden === true;
}

/** A frame a node can be dropped into, with the body under its header as drawn. */
export interface DropFrame {
  id: string;
  kind: MapKind;
  body: { x: number; y: number; width: number; height: number };
}

/**
 * The frames a drop can land in: not those kept for what is dropped outside every frame, nor
 * collapsed ones, ones inside them, or ones on a hidden board. Found once for all the nodes of a
 * drop: looking through every node of a large map for each dropped card made a drop of fifty
 * cards wait.
 */
export function dropFrames(layout: StoryMapLayout): DropFrame[] {
  const { nodes } = layout;
  const fallback = new Set([layout.fallbackBoardId, layout.fallbackColumnId].filter((v): v is string => !!v));
  const frames: DropFrame[] = [];
  for (const id of Object.keys(nodes)) {
    const c = nodes[id]!;
    if (c.kind === 'card') continue;
    if (fallback.has(id) || (c.parentId !== null && fallback.has(c.parentId))) continue;
    if (c.collapsed || insideCollapsed(nodes, id) || hiddenBoard(nodes, id)) continue;
    const frame = absoluteRect(nodes, id);
    frames.push({ id, kind: c.kind, body: { x: frame.x, y: frame.y + HEADER, width: frame.width, height: frame.height - HEADER } });
  }
  return frames;
}

/** The container a moved node would be dropped into, or null for the top level. */
export function dropContainer(layout: StoryMapLayout, id: string, frames: readonly DropFrame[] = dropFrames(layout)): string | null {
  const { nodes } = layout;
  const node = own(nodes, id);
  if (!node) return null;
  const kinds = CANDIDATES[node.kind];
  if (kinds.length === 0) return null;
  const rect = absoluteRect(nodes, id);
  const area = rect.width * rect.height;
  if (area <= 0) return null;
  let best: { id: string; rank: number } | null = null;
  for (const { id: candidate, kind, body } of frames) {
    if (candidate === id || !kinds.includes(kind)) continue;
    if (ancestorsOf(nodes, candidate).includes(id)) continue;
    const score = overlapArea(rect, body) / area;
    const current = node.parentId === candidate;
    if (score < (current ? KEEP_SCORE : JOIN_SCORE)) continue;
    const rank = score + (kind === 'group' ? 0.2 : 0) + (current ? 0.12 : 0);
    if (!best || rank > best.rank || (rank === best.rank && candidate < best.id)) best = { id: candidate, rank };
  }
  return best?.id ?? null;
}

function newId(prefix: string): string {
  const random = typeof crypto !== 'undefined' && 'randomUUID' in crypto ? crypto.randomUUID() : `${Date.now()}${Math.random()}`;
  return `${prefix}-${random.replace(/[^A-Za-z0-9]/g, '').slice(0, 24)}`;
}

function reparent(nodes: Keyed<MapNode>, id: string, parentId: string | null): void {
  const node = nodes[id]!;
  const at = absoluteOf(nodes, id);
  if (parentId === null) {
    nodes[id] = { ...node, parentId: null, x: at.x, y: at.y };
    return;
  }
  const container = nodes[parentId]!;
  const origin = absoluteOf(nodes, parentId);
  const size = drawnSize(node);
  const x = Math.min(Math.max(at.x - origin.x, PADDING), Math.max(PADDING, container.width - size.width - PADDING));
  const y = Math.min(Math.max(at.y - origin.y, HEADER), Math.max(HEADER, container.height - size.height - PADDING));
  nodes[id] = { ...node, parentId, x, y };
}

export interface MoveOptions {
  /** Nodes that stay in their current container. */
  keepParent?: ReadonlySet<string>;
}

/** The layout after a drag of `moved` (already at their dropped positions) ended. */
export function moveNodes(layout: StoryMapLayout, moved: readonly string[], options: MoveOptions = {}): StoryMapLayout {
  const movedSet = new Set(moved);
  const roots = moved.filter((id) => own(layout.nodes, id) && !ancestorsOf(layout.nodes, id).some((a) => movedSet.has(a)));
  // Where each node lands is read from the drop as drawn; only a node that stays makes room.
  const targets = new Map<string, string | null>();
  const frames = dropFrames(layout);
  for (const id of roots) {
    const node = layout.nodes[id]!;
    if (node.parentId !== null && layout.nodes[node.parentId]?.collapsed) continue;
    targets.set(id, options.keepParent?.has(id) ? node.parentId : dropContainer(layout, id, frames));
  }
  const staying = [...targets].filter(([id, target]) => target === layout.nodes[id]!.parentId).map(([id]) => id);
  const nodes = makeRoom(copyNodes(layout.nodes), staying, 'drag');
  const dirty = new Set(layout.orderDirty);
  const fitted = layout.fittedOrder ? { ...layout.fittedOrder } : undefined;
  const touched = (key: string) => {
    dirty.add(key);
    if (fitted) delete fitted[key];
  };
  for (const [id, target] of targets) {
    touched(containerKey(nodes[id]!.parentId));
    touched(containerKey(target));
    reparent(nodes, id, target);
  }
  growFrames(nodes);
  clampAll(nodes);
  const next: StoryMapLayout = { ...layout, nodes, orderDirty: [...dirty] };
  if (fitted && Object.keys(fitted).length > 0) next.fittedOrder = fitted;
  else delete next.fittedOrder;
  const loose = Object.keys(nodes).filter((id) => nodes[id]!.parentId === null && nodes[id]!.kind !== 'board');
  if (loose.length > 0 && !next.fallbackBoardId) next.fallbackBoardId = newId('unassigned');
  if (loose.some((id) => nodes[id]!.kind !== 'column') && !next.fallbackColumnId) next.fallbackColumnId = newId('loose');
  return next;
}

/** A drag whose nodes all end within 8 screen pixels of where they started changes nothing. */
export function isReturn(moves: readonly { dx: number; dy: number }[], zoom: number): boolean {
  return moves.every((m) => Math.hypot(m.dx * zoom, m.dy * zoom) <= RETURN_PIXELS);
}
