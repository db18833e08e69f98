// The canvas nodes of a layout: what is visible, parents before children, and node data that is
// rebuilt only when its inputs change.
import type { Node, NodeHandle } from '@xyflow/react';
import type { Card } from '../../document/model';
import { own } from '../model/ids';
import type { MapKind, MapNode, StoryMapLayout } from '../model/types';
import { drawnSize } from '../model/viewport';
import type { WalkEntry } from '../model/walk';

export interface MapNodeData extends Record<string, unknown> {
  node: MapNode;
  kind: MapKind;
  title: string;
  item: Card | null;
  pending: boolean;
  storyType: string | null;
  /** Choice options of a choice card, one output port each. */
  options: number;
  /** The card's step numbers on the linear view's story path, all of them and as its badge shows them. */
  pathSteps: string | null;
  pathBadge: string | null;
  /** An option of the path's last branch leads here. */
  possibleNext: boolean;
}

/** How the story path marks one card. */
export interface NodePathMark {
  steps: string | null;
  badge: string | null;
  next: boolean;
}

const UNMARKED: NodePathMark = { steps: null, badge: null, next: false };

/** What React Flow would measure on a node that draws no port. Handed over, it spares the node a
 *  first render off screen just to find it has none: a pan that brought a hundred such nodes into
 *  the handed set held one frame for a twentieth of a second. */
const NO_HANDLES: NodeHandle[] = [];

const DEPTH: Record<MapKind, number> = { board: 0, column: 1, group: 2, card: 3 };
/** Connections are drawn at the cards' level: above every frame, under the cards. */
export const EDGE_Z_INDEX = DEPTH.card;

export function cardTitle(item: Card | null | undefined): string {
  if (!item) return '';
  const line = item.text.split('\n').find((l) => l.trim() !== '') ?? '';
  return line.replace(/^#+\s*/, '').trim();
}

export interface VisibleOptions {
  activeBoardId?: string | null;
  /** Only boards and their top-level frames, for maps seen from very far. */
  boardsOnly?: boolean;
}

export interface CanvasNodeOptions extends VisibleOptions {
  /** Card id → choice options, for the ports of choice cards. */
  choiceOptions?: ReadonlyMap<string, number>;
  /** Card id → how the story path marks it; unmarked cards are absent. */
  pathMarks?: ReadonlyMap<string, NodePathMark>;
}

export function visibleIds(layout: StoryMapLayout, options: VisibleOptions = {}): string[] {
  const { nodes } = layout;
  const fallback = new Set([layout.fallbackBoardId, layout.fallbackColumnId].filter((v): v is string => !!v));
  const out: string[] = [];
  const visible = (id: string): boolean => {
    const seen = new Set<string>();
    let first = true;
    for (let at: string | null = id; at !== null && !seen.has(at); ) {
      seen.add(at);
      const node: MapNode | undefined = own(nodes, at);
      if (!node) return false;
      if (fallback.has(at) || (node.parentId !== null && fallback.has(node.parentId))) return false;
      if (!first && node.collapsed) return false;
      if (node.kind === 'board' && (node.hidden || (options.activeBoardId && at !== options.activeBoardId))) return false;
      first = false;
      at = node.parentId;
    }
    return true;
  };
  for (const id of Object.keys(nodes)) {
    if (options.boardsOnly && DEPTH[nodes[id]!.kind] > 1) continue;
    if (visible(id)) out.push(id);
  }
  return out.sort((a, b) => DEPTH[nodes[a]!.kind] - DEPTH[nodes[b]!.kind]);
}

/** Per node id, the last data made and its inputs, so unchanged nodes keep their objects. */
export class NodeDataCache {
  private entries = new Map<string, { node: MapNode; entry: WalkEntry | undefined; pending: boolean; storyType: string | null; options: number; mark: NodePathMark; data: MapNodeData }>();
  private drawn = new Map<string, Node<MapNodeData>>();

  /** The canvas node made last time when nothing drawn of it changed: React Flow then keeps its
   *  own copy instead of making it again, which on a large map is most of a selection click. */
  canvasNode(next: Node<MapNodeData>): Node<MapNodeData> {
    const old = this.drawn.get(next.id);
    if (
      old &&
      old.data === next.data &&
      old.type === next.type &&
      old.position.x === next.position.x &&
      old.position.y === next.position.y &&
      old.width === next.width &&
      old.height === next.height &&
      old.selected === next.selected &&
      old.zIndex === next.zIndex &&
      old.parentId === next.parentId
    )
      return old;
    this.drawn.set(next.id, next);
    return next;
  }

  data(id: string, node: MapNode, entry: WalkEntry | undefined, pending: boolean, storyType: string | null, options = 0, mark: NodePathMark = UNMARKED): MapNodeData {
    const old = this.entries.get(id);
    if (
      old &&
      old.node === node &&
      old.entry?.item === entry?.item &&
      old.entry?.name === entry?.name &&
      old.pending === pending &&
      old.storyType === storyType &&
      old.options === options &&
      old.mark.steps === mark.steps &&
      old.mark.badge === mark.badge &&
      old.mark.next === mark.next
    )
      return old.data;
    const data: MapNodeData = {
      node,
      kind: node.kind,
      title: entry?.item ? cardTitle(entry.item) : (entry?.name ?? ''),
      item: entry?.item ?? null,
      pending,
      storyType,
      options,
      pathSteps: mark.steps,
      pathBadge: mark.badge,
      possibleNext: mark.next,
    };
    this.entries.set(id, { node, entry, pending, storyType, options, mark, data });
    return data;
  }

  forget(keep: ReadonlySet<string>): void {
    for (const id of this.entries.keys()) if (!keep.has(id)) this.entries.delete(id);
    for (const id of this.drawn.keys()) if (!keep.has(id)) this.drawn.delete(id);
  }
}

export function canvasNodes(
  layout: StoryMapLayout,
  walk: ReadonlyMap<string, WalkEntry>,
  cache: NodeDataCache,
  selected: ReadonlySet<string>,
  storyTypes: ReadonlyMap<string, string>,
  options: CanvasNodeOptions = {},
): Node<MapNodeData>[] {
  const ids = visibleIds(layout, options);
  const shown = new Set(ids);
  cache.forget(shown);
  return ids.map((id) => {
    const node = layout.nodes[id]!;
    const size = drawnSize(node);
    const record = own(layout.identity, id);
    const pending = !!record && record.parentId !== node.parentId;
    const parentId = node.parentId !== null && shown.has(node.parentId) ? node.parentId : undefined;
    const position = parentId ? { x: node.x, y: node.y } : absolute(layout, id);
    const out: Node<MapNodeData> = {
      id,
      type: node.kind === 'card' ? 'mapCard' : 'mapFrame',
      position,
      data: cache.data(id, node, walk.get(id), pending, storyTypes.get(id) ?? null, options.choiceOptions?.get(id) ?? 0, options.pathMarks?.get(id)),
      width: size.width,
      height: size.height,
      selected: selected.has(id),
      zIndex: DEPTH[node.kind],
    };
    // Far out the drawn title gives way to a bar; the card keeps its name for assistive technology.
    if (node.kind === 'card') out.ariaLabel = out.data.title;
    // Frames and plain cards draw no port (see MapPorts), and are drawn at their size: handed
    // what React Flow would measure, they are not drawn off screen to be measured, and the first
    // view's fit, which counts measured nodes only, takes them in. Story cards are measured, ports
    // and all, whenever they are handed anew.
    if (out.data.storyType === null) {
      out.handles = NO_HANDLES;
      out.measured = { width: size.width, height: size.height };
    }
    if (parentId) out.parentId = parentId;
    return cache.canvasNode(out);
  });
}

function absolute(layout: StoryMapLayout, id: string): { x: number; y: number } {
  let x = 0;
  let y = 0;
  const seen = new Set<string>();
  for (let at: string | null = id; at !== null && !seen.has(at); ) {
    seen.add(at);
    const node: MapNode | undefined = own(layout.nodes, at);
    if (!node) break;
    x += node.x;
    y += node.y;
    at = node.parentId;
  }
  return { x, y };
}
