// Writing a layout as side file text, deterministically: an unchanged layout always gives the same
// text, and every value lies in the range the reader keeps, so nothing written is dropped on reading.
import { MAX_NODES, own } from './ids';
import { normalizePreferences } from './preferences';
import {
  clampTo,
  COMPACT_FROM,
  EDITOR_HEIGHT,
  EDITOR_WIDTH,
  ORDER_MAX,
  POSITION_LIMIT,
  SIZE_MAX,
  SIZE_MIN,
  ZOOM_MAX,
  ZOOM_MIN,
} from './ranges';
import { HEADER_MODES, MAP_KINDS, type Keyed, type MapNode, type MapViewport, type NodeIdentity, type StoryMapLayout } from './types';

export const TOO_MANY_NODES = 'The Story Map has more than 100,000 nodes and cannot be saved.';

const tenth = (v: number) => Math.round(v * 10) / 10;
const millionth = (v: number) => Math.round(v * 1_000_000) / 1_000_000;

const position = (v: unknown) => tenth(clampTo(v, -POSITION_LIMIT, POSITION_LIMIT, 0));
const size = (v: unknown) => tenth(clampTo(v, SIZE_MIN, SIZE_MAX, SIZE_MIN));
const order = (v: unknown) => clampTo(v, 0, ORDER_MAX, 0);

function editorSize(node: MapNode): { width: number; height: number } | undefined {
  if (!node.editorSize) return undefined;
  return {
    width: tenth(clampTo(node.editorSize.width, EDITOR_WIDTH[0], EDITOR_WIDTH[1], EDITOR_WIDTH[0])),
    height: tenth(clampTo(node.editorSize.height, EDITOR_HEIGHT[0], EDITOR_HEIGHT[1], EDITOR_HEIGHT[0])),
  };
}

function viewportOf(viewport: MapViewport): MapViewport {
  return {
    x: position(viewport.x),
    y: position(viewport.y),
    zoom: millionth(clampTo(viewport.zoom, ZOOM_MIN, ZOOM_MAX, 1)),
  };
}

function identityOf(record: NodeIdentity): NodeIdentity {
  return {
    kind: record.kind,
    parentId: record.parentId,
    order: order(record.order),
    fingerprint: record.fingerprint,
    children: record.children,
    explicit: record.explicit,
  };
}

function sortedKeys(record: Keyed<unknown>): string[] {
  // The default sort compares UTF-16 code units.
  return Object.keys(record).sort();
}

function keyedObject<T>(ids: readonly string[], value: (id: string) => T): Record<string, T> {
  const out = Object.create(null) as Record<string, T>;
  for (const id of ids) out[id] = value(id);
  return out;
}

/** The members both forms share, in the order they are written. */
function commonTail(layout: StoryMapLayout, viewport: MapViewport | undefined): Record<string, unknown> {
  const out: Record<string, unknown> = {};
  out.orderDirty = [...new Set(layout.orderDirty ?? [])].sort();
  if (viewport) out.viewport = viewportOf(viewport);
  if (layout.preferences) out.preferences = normalizePreferences(layout.preferences);
  if (layout.savedSelections) out.savedSelections = layout.savedSelections;
  if (layout.selectionIdentity) {
    const ids = sortedKeys(layout.selectionIdentity);
    out.selectionIdentity = keyedObject(ids, (id) => identityOf(layout.selectionIdentity![id]!));
  }
  if (layout.fittedOrder) {
    const ids = sortedKeys(layout.fittedOrder);
    out.fittedOrder = keyedObject(ids, (id) => layout.fittedOrder![id]!);
  }
  if (layout.fallbackBoardId !== undefined) out.fallbackBoardId = layout.fallbackBoardId;
  if (layout.fallbackColumnId !== undefined) out.fallbackColumnId = layout.fallbackColumnId;
  return out;
}

function keyedNode(node: MapNode): Record<string, unknown> {
  const out: Record<string, unknown> = {
    kind: node.kind,
    parentId: node.parentId,
    x: position(node.x),
    y: position(node.y),
    width: size(node.width),
    height: size(node.height),
    collapsed: node.collapsed === true,
  };
  if (node.kind === 'board') out.hidden = node.hidden === true;
  if (node.kind === 'card' && (node.headerMode === 'title-hidden' || node.headerMode === 'hidden')) out.headerMode = node.headerMode;
  if (node.kind === 'card' && node.autoHeight === true) out.autoHeight = true;
  const editor = editorSize(node);
  if (editor) out.editorSize = editor;
  return out;
}

function compactEntry(id: string, node: MapNode, record: NodeIdentity, index: Map<string, number>): unknown[] {
  const ref = (parent: string | null) => (parent === null ? -1 : (index.get(parent) ?? parent));
  const entry: unknown[] = [
    id,
    MAP_KINDS.indexOf(node.kind),
    ref(node.parentId),
    position(node.x),
    position(node.y),
    size(node.width),
    size(node.height),
    node.collapsed === true ? 1 : 0,
    ref(record.parentId),
    order(record.order),
    record.fingerprint,
    record.children,
    record.explicit,
  ];
  const editor = editorSize(node);
  const mode = node.kind === 'card' && node.headerMode ? HEADER_MODES.indexOf(node.headerMode) : 0;
  const needsMode = node.kind === 'board' || mode > 0;
  if (editor || needsMode) entry.push(editor ? editor.width : null, editor ? editor.height : null);
  if (needsMode) entry.push(mode);
  if (node.kind === 'board') entry.push(node.hidden === true ? 1 : 0);
  return entry;
}

/** The side file text of a layout; the viewport given replaces the layout's own. */
export function encodeLayout(layout: StoryMapLayout, viewport: MapViewport | undefined = layout.viewport): string {
  const ids = sortedKeys(layout.nodes).filter((id) => {
    const record = own(layout.identity, id);
    return !!record && record.kind === layout.nodes[id]!.kind;
  });
  if (ids.length > MAX_NODES) throw new Error(TOO_MANY_NODES);
  if (ids.length >= COMPACT_FROM) {
    const index = new Map(ids.map((id, i) => [id, i]));
    const entries = ids.map((id) => compactEntry(id, layout.nodes[id]!, layout.identity[id]!, index));
    const autoHeightIds = ids.filter((id) => layout.nodes[id]!.kind === 'card' && layout.nodes[id]!.autoHeight === true);
    const out: Record<string, unknown> = { formatVersion: 2, entries };
    if (autoHeightIds.length > 0) out.autoHeightIds = autoHeightIds;
    return JSON.stringify({ ...out, ...commonTail(layout, viewport) });
  }
  return JSON.stringify({
    formatVersion: 1,
    nodes: keyedObject(ids, (id) => keyedNode(layout.nodes[id]!)),
    identity: keyedObject(ids, (id) => identityOf(layout.identity[id]!)),
    ...commonTail(layout, viewport),
  });
}

