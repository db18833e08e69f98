// A fresh layout of a document, and the identity records that let a stored layout find its nodes
// again after the document's ids were made anew.
import { keyed } from './ids';
import { signature } from './signature';
import type { Keyed, MapKind, MapNode, NodeIdentity, StoryMapLayout } from './types';
import { childrenByParent, documentWalk, type MapBoard, type WalkEntry } from './walk';

export const PADDING = 40;
export const HEADER = 76;
export const TOP_START = 100;
export const CARD_SIZE = { width: 290, height: 190 } as const;
export const MIN_CONTAINER: Record<Exclude<MapKind, 'card'>, { width: number; height: number }> = {
  board: { width: 920, height: 680 },
  column: { width: 740, height: 420 },
  group: { width: 650, height: 420 },
};
export const COLLAPSED_HEIGHT = 52;
export const COLLAPSED_WIDTH = 320;

function newNode(kind: MapKind, parentId: string | null, x: number, y: number, width: number, height: number): MapNode {
  const node: MapNode = { kind, parentId, x, y, width, height, collapsed: false };
  if (kind === 'board') node.hidden = false;
  return node;
}

/** Places the children of one parent two per row and answers the size they need. */
function placeChildren(parent: string | null, byParent: Map<string, WalkEntry[]>, nodes: Keyed<MapNode>): { width: number; height: number } {
  const children = byParent.get(parent ?? '') ?? [];
  const startX = parent === null ? TOP_START : PADDING;
  const startY = parent === null ? TOP_START : HEADER;
  let x = startX;
  let y = startY;
  let rowHeight = 0;
  let right = 0;
  let bottom = 0;
  let previousWasBoard = false;
  children.forEach((child, n) => {
    if (n > 0 && n % 2 === 0) {
      y += rowHeight + (child.kind === 'board' ? 280 : 100);
      x = startX;
      rowHeight = 0;
    } else if (n > 0) {
      x += previousWasBoard ? 280 : 120;
    }
    let width: number = CARD_SIZE.width;
    let height: number = CARD_SIZE.height;
    if (child.kind !== 'card') {
      const needed = placeChildren(child.id, byParent, nodes);
      const min = MIN_CONTAINER[child.kind];
      width = Math.max(min.width, needed.width);
      height = Math.max(min.height, needed.height);
    }
    const shift = n % 2 === 1 && (child.kind === 'card' || child.kind === 'group') ? 44 : 0;
    nodes[child.id] = newNode(child.kind, parent, x, y + shift, width, height);
    rowHeight = Math.max(rowHeight, height + shift);
    right = Math.max(right, x + width);
    bottom = Math.max(bottom, y + rowHeight);
    x += width;
    previousWasBoard = child.kind === 'board';
    // The gap after this child is added when the next one in the row is placed.
  });
  return { width: right + PADDING, height: bottom + PADDING };
}

export function identityRecords(walk: readonly WalkEntry[]): Keyed<NodeIdentity> {
  const identity = keyed<NodeIdentity>();
  const byParent = childrenByParent(walk);
  for (let i = walk.length - 1; i >= 0; i--) {
    const entry = walk[i]!;
    const item = entry.item;
    const text = item ? JSON.stringify([item.text, item.tags, item.kind]) : (entry.name ?? '');
    const idTag = item?.tags.find((tag) => tag.startsWith('id/'));
    const explicitSource = item?.linkId ? item.linkId : idTag;
    const kids = byParent.get(entry.id) ?? [];
    const children =
      kids.length === 0
        ? ''
        : signature(
            kids
              .map((k) => {
                const r = identity[k.id]!;
                return r.fingerprint + r.children;
              })
              .sort()
              .join('|'),
          );
    identity[entry.id] = {
      kind: entry.kind,
      parentId: entry.parentId,
      order: entry.order,
      fingerprint: signature(text),
      children,
      explicit: explicitSource ? signature(explicitSource) : '',
    };
  }
  return identity;
}

export function freshLayout(boards: readonly MapBoard[]): StoryMapLayout {
  const walk = documentWalk(boards);
  const nodes = keyed<MapNode>();
  placeChildren(null, childrenByParent(walk), nodes);
  return { formatVersion: 1, nodes, identity: identityRecords(walk), orderDirty: [] };
}
