// Reading a side file back defensively: every value range-checked, bad entries dropped, and only
// a file that cannot be understood at all is refused.
import { hasOwn, isRecord, isValidId, keyed, own, ROOT } from './ids';
import { normalizePreferences } from './preferences';
import {
  EDITOR_HEIGHT,
  EDITOR_WIDTH,
  inRange,
  MAX_LIST,
  MAX_TEXT,
  ORDER_MAX,
  POSITION_LIMIT,
  SIGNATURE_MAX,
  SIZE_MAX,
  SIZE_MIN,
  ZOOM_MAX,
  ZOOM_MIN,
} from './ranges';
import { readSelections, selectionCardIds } from './selections';
import { HEADER_MODES, MAP_KINDS, type Keyed, type MapKind, type MapNode, type NodeIdentity, type StoryMapLayout } from './types';

type Json = Record<string, unknown>;

function isKind(value: unknown): value is MapKind {
  return typeof value === 'string' && (MAP_KINDS as readonly string[]).includes(value);
}

function isParent(value: unknown): value is string | null {
  return value === null || isValidId(value);
}

function isSignature(value: unknown): value is string {
  return typeof value === 'string' && value.length <= SIGNATURE_MAX;
}

/** A well-formed identity record, or null. */
export function readIdentity(raw: unknown): NodeIdentity | null {
  if (!isRecord(raw) || !isKind(raw.kind) || !isParent(raw.parentId) || !inRange(raw.order, 0, ORDER_MAX)) return null;
  if (!isSignature(raw.fingerprint) || !isSignature(raw.children) || !isSignature(raw.explicit)) return null;
  return {
    kind: raw.kind,
    parentId: raw.parentId,
    order: raw.order,
    fingerprint: raw.fingerprint,
    children: raw.children,
    explicit: raw.explicit,
  };
}

function readNode(raw: Json): MapNode | null {
  if (!isKind(raw.kind) || !isParent(raw.parentId)) return null;
  const { x, y, width, height } = raw;
  if (!inRange(x, -POSITION_LIMIT, POSITION_LIMIT) || !inRange(y, -POSITION_LIMIT, POSITION_LIMIT)) return null;
  if (!inRange(width, SIZE_MIN, SIZE_MAX) || !inRange(height, SIZE_MIN, SIZE_MAX)) return null;
  const node: MapNode = { kind: raw.kind, parentId: raw.parentId, x, y, width, height, collapsed: raw.collapsed === true };
  if (raw.kind === 'board') {
    if (typeof raw.hidden === 'boolean') node.hidden = raw.hidden;
    else {
      // Written before boards could be hidden: collapsing a board meant hiding it.
      node.hidden = node.collapsed;
      node.collapsed = false;
    }
  }
  if (raw.kind === 'card') {
    if (raw.headerMode === 'title-hidden' || raw.headerMode === 'hidden') node.headerMode = raw.headerMode;
    if (raw.autoHeight === true) node.autoHeight = true;
  }
  const editor = raw.editorSize;
  if (isRecord(editor) && inRange(editor.width, EDITOR_WIDTH[0], EDITOR_WIDTH[1]) && inRange(editor.height, EDITOR_HEIGHT[0], EDITOR_HEIGHT[1])) {
    node.editorSize = { width: editor.width, height: editor.height };
  }
  return node;
}

/** The compact form as the keyed form, or null when it cannot be read. */
function expandCompact(value: Json): Json | null {
  const entries = value.entries;
  if (!Array.isArray(entries) || entries.length > MAX_LIST) return null;
  const ids: string[] = [];
  const seen = new Set<string>();
  for (const entry of entries) {
    if (!Array.isArray(entry) || !isValidId(entry[0]) || seen.has(entry[0])) return null;
    seen.add(entry[0]);
    ids.push(entry[0]);
  }
  const reference = (ref: unknown): { ok: boolean; id: unknown } => {
    if (ref === -1) return { ok: true, id: null };
    if (typeof ref === 'string') return { ok: true, id: ref };
    if (typeof ref === 'number' && Number.isInteger(ref) && ref >= 0 && ref < ids.length) return { ok: true, id: ids[ref] };
    return { ok: false, id: null };
  };
  const autoHeight = new Set(Array.isArray(value.autoHeightIds) ? value.autoHeightIds.filter(isValidId) : []);
  const nodes: Json = keyed<unknown>();
  const identity: Json = keyed<unknown>();
  for (const entry of entries as unknown[][]) {
    if (entry.length < 13 || entry.length > 17) return null;
    const kindIndex = entry[1];
    if (typeof kindIndex !== 'number' || !Number.isInteger(kindIndex) || !MAP_KINDS[kindIndex]) return null;
    const mapParent = reference(entry[2]);
    const docParent = reference(entry[8]);
    if (!mapParent.ok || !docParent.ok) return null;
    const id = entry[0] as string;
    const kind = MAP_KINDS[kindIndex]!;
    const node: Json = {
      kind,
      parentId: mapParent.id,
      x: entry[3],
      y: entry[4],
      width: entry[5],
      height: entry[6],
      collapsed: entry[7] === 1,
    };
    if (kind === 'card' && autoHeight.has(id)) node.autoHeight = true;
    if (kind === 'board' && (entry[16] === 0 || entry[16] === 1)) node.hidden = entry[16] === 1;
    if (typeof entry[13] === 'number' && typeof entry[14] === 'number') node.editorSize = { width: entry[13], height: entry[14] };
    const mode = typeof entry[15] === 'number' ? HEADER_MODES[entry[15]] : undefined;
    if (kind === 'card' && (mode === 'title-hidden' || mode === 'hidden')) node.headerMode = mode;
    nodes[id] = node;
    identity[id] = { kind, parentId: docParent.id, order: entry[9], fingerprint: entry[10], children: entry[11], explicit: entry[12] };
  }
  const { entries: _entries, autoHeightIds: _auto, ...rest } = value;
  return { ...rest, formatVersion: 1, nodes, identity };
}

const ACCEPTED_PARENT: Record<MapKind, readonly MapKind[] | null> = {
  board: null,
  column: ['board'],
  group: ['column'],
  card: ['column', 'group'],
};

/** The layout a side file text holds, or null when the text is not readable. */
export function readSidecar(text: string): StoryMapLayout | null {
  if (text.length > MAX_TEXT) return null;
  let parsed: unknown;
  try {
    parsed = JSON.parse(text);
  } catch {
    return null;
  }
  if (!isRecord(parsed)) return null;
  let value: Json | null = parsed;
  if (value.formatVersion === 2) value = expandCompact(value);
  if (!value || value.formatVersion !== 1 || !isRecord(value.nodes) || !isRecord(value.identity)) return null;
  const nodeIds = Object.keys(value.nodes);
  if (nodeIds.length > MAX_LIST) return null;

  const candidates = keyed<MapNode>();
  const identity = keyed<NodeIdentity>();
  for (const id of nodeIds) {
    const rawNode = value.nodes[id];
    if (!isValidId(id) || !isRecord(rawNode) || !hasOwn(value.identity, id)) continue;
    const node = readNode(rawNode);
    const record = readIdentity((value.identity as Json)[id]);
    if (!node || !record || node.kind !== record.kind) continue;
    candidates[id] = node;
    identity[id] = record;
  }

  // Containers first, so that dropping one drops everything drawn inside it.
  const nodes = keyed<MapNode>();
  for (const kind of MAP_KINDS) {
    for (const id of Object.keys(candidates)) {
      const node = candidates[id]!;
      if (node.kind !== kind) continue;
      const accepted = ACCEPTED_PARENT[kind];
      const parent = node.parentId === null ? undefined : own(nodes, node.parentId);
      const fits = accepted === null ? node.parentId === null : node.parentId === null || (!!parent && accepted.includes(parent.kind));
      if (fits) nodes[id] = node;
    }
  }
  for (const id of Object.keys(identity)) if (!hasOwn(nodes, id)) delete identity[id];

  const layout: StoryMapLayout = { formatVersion: 1, nodes, identity, orderDirty: [] };

  if (isRecord(value.fittedOrder)) {
    const fitted = keyed<string[]>();
    for (const key of Object.keys(value.fittedOrder)) {
      const list = value.fittedOrder[key];
      if ((key !== ROOT && !hasOwn(nodes, key)) || !Array.isArray(list)) continue;
      const parent = key === ROOT ? null : key;
      const kept = [...new Set(list.filter((id): id is string => typeof id === 'string' && own(nodes, id)?.parentId === parent))];
      if (kept.length > 0) fitted[key] = kept;
    }
    layout.fittedOrder = fitted;
  }
  if (Array.isArray(value.orderDirty)) {
    // A set of containers, each once and in the writer's sorted order, so reading a written file
    // gives back what was read.
    layout.orderDirty = [...new Set(value.orderDirty.filter((id): id is string => typeof id === 'string' && (id === ROOT || hasOwn(nodes, id))))].sort();
  }
  const viewport = value.viewport;
  if (
    isRecord(viewport) &&
    inRange(viewport.x, -POSITION_LIMIT, POSITION_LIMIT) &&
    inRange(viewport.y, -POSITION_LIMIT, POSITION_LIMIT) &&
    inRange(viewport.zoom, ZOOM_MIN, ZOOM_MAX)
  ) {
    layout.viewport = { x: viewport.x, y: viewport.y, zoom: viewport.zoom };
  }
  const fallback = (id: unknown, kind: MapKind): id is string => isValidId(id) && (!hasOwn(nodes, id) || nodes[id]!.kind === kind);
  if (fallback(value.fallbackBoardId, 'board')) layout.fallbackBoardId = value.fallbackBoardId;
  if (fallback(value.fallbackColumnId, 'column')) layout.fallbackColumnId = value.fallbackColumnId;
  if (isRecord(value.preferences)) layout.preferences = normalizePreferences(value.preferences);
  if (value.savedSelections !== undefined) layout.savedSelections = readSelections(value.savedSelections);
  if (value.selectionIdentity !== undefined || layout.savedSelections) {
    const stored = keyed<NodeIdentity>();
    if (isRecord(value.selectionIdentity)) {
      let taken = 0;
      for (const id of Object.keys(value.selectionIdentity)) {
        if (taken >= MAX_LIST) break;
        const record = isValidId(id) ? readIdentity(value.selectionIdentity[id]) : null;
        if (!record) continue;
        stored[id] = record;
        taken++;
      }
    }
    layout.selectionIdentity = neededSelectionIdentity(layout.savedSelections, identity, stored);
  }
  return layout;
}

/** For every card of any set, its record and its ancestors', from the layout first. */
export function neededSelectionIdentity(
  sets: StoryMapLayout['savedSelections'],
  identity: Keyed<NodeIdentity>,
  stored: Keyed<NodeIdentity>,
): Keyed<NodeIdentity> {
  const out = keyed<NodeIdentity>();
  for (const card of selectionCardIds(sets)) {
    let at: string | null = card;
    const visited = new Set<string>();
    while (at !== null && !visited.has(at)) {
      visited.add(at);
      const record: NodeIdentity | undefined = own(identity, at) ?? own(stored, at);
      if (!record) break;
      out[at] = record;
      at = record.parentId;
    }
  }
  return out;
}
