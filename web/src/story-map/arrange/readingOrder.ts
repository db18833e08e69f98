// The order in which the map reads: rows from the top, left to right within a row, and the
// document order that breaks ties and orders what has not been arranged by hand.
import { keyed, own, ROOT } from '../model/ids';
import type { Keyed, MapNode, NodeIdentity, StoryMapLayout } from '../model/types';
import { mapChildren, ROW_TOLERANCE } from './geometry';

interface Placed {
  id: string;
  x: number;
  y: number;
}

/** Reading order of sibling nodes; `tie` ranks equal positions (unlisted last), then the id. */
export function readingOrder(nodes: readonly Placed[], tie: readonly string[] = []): string[] {
  const rank = new Map(tie.map((id, i) => [id, i]));
  const tieCompare = (a: Placed, b: Placed) => {
    const ra = rank.get(a.id) ?? Infinity;
    const rb = rank.get(b.id) ?? Infinity;
    if (ra !== rb) return ra < rb ? -1 : 1;
    return a.id < b.id ? -1 : a.id > b.id ? 1 : 0;
  };
  const sorted = [...nodes].sort((a, b) => a.y - b.y || tieCompare(a, b));
  const rows: Placed[][] = [];
  for (const node of sorted) {
    const row = rows[rows.length - 1];
    if (row && node.y - row[0]!.y <= ROW_TOLERANCE) row.push(node);
    else rows.push([node]);
  }
  return rows.flatMap((row) => row.sort((a, b) => a.x - b.x || tieCompare(a, b)).map((n) => n.id));
}

/** The identity chain's orders from the top; a group's level counts only for the group itself. */
function orderChain(identity: Keyed<NodeIdentity>, id: string): number[] {
  const chain: number[] = [];
  const seen = new Set<string>();
  for (let at: string | null = id; at !== null && !seen.has(at); ) {
    seen.add(at);
    const record: NodeIdentity | undefined = own(identity, at);
    if (!record) return [Infinity, ...chain];
    if (at === id || record.kind !== 'group') chain.unshift(record.order);
    at = record.parentId;
  }
  return chain;
}

export function documentOrder(identity: Keyed<NodeIdentity>, ids: readonly string[]): string[] {
  const chains = new Map(ids.map((id) => [id, orderChain(identity, id)]));
  return [...ids].sort((a, b) => {
    const ca = chains.get(a)!;
    const cb = chains.get(b)!;
    for (let i = 0; i < Math.max(ca.length, cb.length); i++) {
      const va = ca[i] ?? -1;
      const vb = cb[i] ?? -1;
      if (va !== vb) return va < vb ? -1 : 1;
    }
    return a < b ? -1 : a > b ? 1 : 0;
  });
}

export function containerKey(parentId: string | null): string {
  return parentId ?? ROOT;
}

/** Spatial reading order of a container's given children, document order breaking ties. */
export function spatialOrder(layout: StoryMapLayout, ids: readonly string[]): string[] {
  const tie = documentOrder(layout.identity, ids);
  return readingOrder(
    ids.map((id) => ({ id, x: layout.nodes[id]!.x, y: layout.nodes[id]!.y })),
    tie,
  );
}

/** A container's reading order: its fitted order (of those still inside) first, then the rest. */
export function containerReadingOrder(layout: StoryMapLayout, key: string, ids?: readonly string[]): string[] {
  const parent = key === ROOT ? null : key;
  const children = ids ?? Object.keys(layout.nodes).filter((id) => layout.nodes[id]!.parentId === parent);
  const inside = new Set(children);
  const fitted = (own(layout.fittedOrder, key) ?? []).filter((id) => inside.has(id));
  const listed = new Set(fitted);
  return [...fitted, ...spatialOrder(layout, children.filter((id) => !listed.has(id)))];
}

/** Containers whose reading order decides the document order: order-dirty or holding a pending move. */
export function arrangedContainers(layout: StoryMapLayout): Set<string> {
  const out = new Set(layout.orderDirty);
  for (const id of Object.keys(layout.nodes)) {
    const node = layout.nodes[id]!;
    const record = own(layout.identity, id);
    if (record && record.parentId !== node.parentId) out.add(containerKey(node.parentId));
  }
  return out;
}

/**
 * After a geometry change from `before` to `after`: where an arranged container would now read
 * differently from what the user saw, the order seen is kept as its fitted order.
 */
export function keepReadingOrder(before: StoryMapLayout, after: StoryMapLayout): StoryMapLayout {
  const fitted = keyed<string[]>();
  for (const key of Object.keys(after.fittedOrder ?? {})) fitted[key] = after.fittedOrder![key]!;
  const children = mapChildren(after.nodes);
  for (const key of arrangedContainers(after)) {
    const kids = documentOrder(after.identity, children.get(key === ROOT ? '' : key) ?? []);
    const seenIds = kids.filter((id) => own(before.nodes, id));
    const seen = containerReadingOrder(before, key, seenIds);
    const now = spatialOrder(after, seenIds);
    if (seen.join('\n') !== now.join('\n')) fitted[key] = seen;
    else delete fitted[key];
  }
  const next: StoryMapLayout = { ...after };
  if (Object.keys(fitted).length > 0) next.fittedOrder = fitted;
  else delete next.fittedOrder;
  return next;
}

export function childIds(nodes: Keyed<MapNode>, parentId: string | null): string[] {
  return Object.keys(nodes).filter((id) => nodes[id]!.parentId === parentId);
}
