// Attaching a stored layout to a freshly parsed document: matched nodes keep their place under
// their new ids, new ones are put below what is kept, and duplicated boards copy their source.
import { freshLayout, HEADER, PADDING, TOP_START } from './fresh';
import { copyKeyed, hasOwn, keyed, own, ROOT } from './ids';
import { matchIdentities, type Matching } from './match';
import { neededSelectionIdentity } from './read';
import { cleanSetTree } from './selections';
import type { Keyed, MapNode, NodeIdentity, SavedSelection, StoryMapLayout } from './types';
import { documentWalk, type MapBoard } from './walk';

export interface RestoreFlags {
  /** Every node goes under its document parent; pending map moves are dropped. */
  forceParents?: boolean;
  /** Cards that only saved selections refer to are matched too. */
  includeSelections?: boolean;
}

const BOARD_GAP = 280;
const BOARD_MARGIN = 100;

function absolutePosition(nodes: Keyed<MapNode>, id: string): { x: number; y: number } {
  let x = 0;
  let y = 0;
  const seen = new Set<string>();
  for (let at: string | null = id; at !== null && !seen.has(at); ) {
    seen.add(at);
    const node: MapNode | undefined = own(nodes, at);
    if (!node) break;
    x += node.x;
    y += node.y;
    at = node.parentId;
  }
  return { x, y };
}

function selectionMatching(stored: StoryMapLayout, freshIdentity: Keyed<NodeIdentity>, main: Matching): Matching {
  const union = copyKeyed(stored.selectionIdentity);
  for (const id of Object.keys(stored.identity)) union[id] = stored.identity[id]!;
  const extra = matchIdentities(union, freshIdentity);
  const out: Matching = { forward: new Map(main.forward), backward: new Map(main.backward) };
  for (const [s, f] of extra.forward) {
    if (out.forward.has(s) || out.backward.has(f)) continue;
    out.forward.set(s, f);
    out.backward.set(f, s);
  }
  return out;
}

function carrySelections(stored: StoryMapLayout, freshIdentity: Keyed<NodeIdentity>, m: Matching): Pick<StoryMapLayout, 'savedSelections' | 'selectionIdentity'> {
  if (!stored.savedSelections) return {};
  const mapId = (id: string) => m.forward.get(id) ?? id;
  const sets: SavedSelection[] = stored.savedSelections.map((set) => ({
    ...set,
    cardIds: set.cardIds.map(mapId),
    ...(set.entries ? { entries: set.entries.map((e) => (e.kind === 'card' ? { ...e, id: mapId(e.id) } : e)) } : {}),
  }));
  const cleaned = cleanSetTree(sets);
  // Records of cards that did not match stay under their old ids, their parents remapped.
  const remapped = keyed<NodeIdentity>();
  const addRemapped = (table: Keyed<NodeIdentity> | undefined) => {
    for (const id of Object.keys(table ?? {})) {
      if (m.forward.has(id) || hasOwn(remapped, id)) continue;
      const record = table![id]!;
      remapped[id] = { ...record, parentId: record.parentId === null ? null : mapId(record.parentId) };
    }
  };
  addRemapped(stored.identity);
  addRemapped(stored.selectionIdentity);
  return { savedSelections: cleaned, selectionIdentity: neededSelectionIdentity(cleaned, freshIdentity, remapped) };
}

function placeBoardCopies(boards: readonly MapBoard[], result: StoryMapLayout, stored: StoryMapLayout | null, matched: Matching | null): void {
  for (const board of boards) {
    const source = board.mapCopySource;
    if (!source || matched?.backward.has(board.id)) continue;
    const toStored = stored ? matchIdentities(stored.identity, source.identity).backward : new Map<string, string>();
    const sourceNode = (id: string): MapNode | undefined => {
      const inResult = own(result.nodes, id);
      if (inResult) return inResult;
      const storedId = toStored.get(id);
      return storedId && stored ? own(stored.nodes, storedId) : undefined;
    };
    const sourceBoardId = Object.keys(source.ids).find((id) => source.ids[id] === board.id);
    const sourceBoard = sourceBoardId ? sourceNode(sourceBoardId) : undefined;
    const copyBoard = own(result.nodes, board.id);
    if (!sourceBoardId || !sourceBoard || !copyBoard) continue;

    let x = sourceBoard.x + sourceBoard.width + BOARD_GAP;
    const y = sourceBoard.y;
    const others = Object.keys(result.nodes)
      .filter((id) => id !== board.id && result.nodes[id]!.kind === 'board')
      .map((id) => result.nodes[id]!)
      .sort((a, b) => a.x - b.x);
    for (const other of others) {
      const overlaps =
        x - BOARD_MARGIN < other.x + other.width &&
        x + sourceBoard.width + BOARD_MARGIN > other.x &&
        y - BOARD_MARGIN < other.y + other.height &&
        y + sourceBoard.height + BOARD_MARGIN > other.y;
      if (overlaps) x = other.x + other.width + BOARD_GAP;
    }
    const dx = x - sourceBoard.x;
    for (const sourceId of Object.keys(source.ids)) {
      const copyId = source.ids[sourceId]!;
      const node = sourceNode(sourceId);
      if (!node || !hasOwn(result.nodes, copyId)) continue;
      const parentId = node.parentId === null ? null : (own(source.ids, node.parentId) ?? node.parentId);
      const copy: MapNode = { ...node, parentId };
      if (node.editorSize) copy.editorSize = { ...node.editorSize };
      if (parentId === null) copy.x = node.x + dx;
      result.nodes[copyId] = copy;
    }
    for (const sourceId of Object.keys(source.ids)) {
      const copyId = source.ids[sourceId]!;
      if (result.orderDirty.includes(sourceId) && !result.orderDirty.includes(copyId)) result.orderDirty.push(copyId);
      const fitted = own(result.fittedOrder, sourceId);
      if (fitted) {
        result.fittedOrder ??= keyed<string[]>();
        result.fittedOrder[copyId] = fitted.map((id) => own(source.ids, id) ?? id);
      }
    }
  }
}

/** Containers grow around their children: groups first, then columns, then boards. */
function growContainers(nodes: Keyed<MapNode>): void {
  const children = new Map<string, string[]>();
  for (const id of Object.keys(nodes)) {
    const parent = nodes[id]!.parentId;
    if (parent === null) continue;
    let list = children.get(parent);
    if (!list) children.set(parent, (list = []));
    list.push(id);
  }
  for (const kind of ['group', 'column', 'board'] as const) {
    for (const [parent, kids] of children) {
      const container = own(nodes, parent);
      if (!container || container.kind !== kind) continue;
      let width = container.width;
      let height = container.height;
      for (const id of kids) {
        const child = nodes[id]!;
        if (child.x < PADDING || child.y < HEADER) nodes[id] = { ...child, x: Math.max(child.x, PADDING), y: Math.max(child.y, HEADER) };
        const placed = nodes[id]!;
        width = Math.max(width, placed.x + placed.width + PADDING);
        height = Math.max(height, placed.y + placed.height + PADDING);
      }
      if (width !== container.width || height !== container.height) nodes[parent] = { ...container, width, height };
    }
  }
}

export function restoreLayout(boards: readonly MapBoard[], stored: StoryMapLayout | null, flags: RestoreFlags = {}): StoryMapLayout {
  const fresh = freshLayout(boards);
  if (!stored) {
    placeBoardCopies(boards, fresh, null, null);
    growContainers(fresh.nodes);
    return fresh;
  }
  const force = flags.forceParents === true;
  const m = matchIdentities(stored.identity, fresh.identity);
  const nodes = keyed<MapNode>();
  const placedAfresh = new Set<string>();
  const counterpart = (storedId: string | null): string | null | undefined => (storedId === null ? null : m.forward.get(storedId));

  for (const [s, f] of m.forward) {
    const node = own(stored.nodes, s);
    const freshRecord = own(fresh.identity, f);
    if (!node || !freshRecord) continue;
    const storedRecord = stored.identity[s]!;
    const freshParent = freshRecord.parentId;
    const docParentChanged = counterpart(storedRecord.parentId) !== freshParent;
    const mapCounterpart = counterpart(node.parentId);
    const lostMapParent = node.parentId !== null && mapCounterpart === undefined;
    const parentId = force || docParentChanged || lostMapParent ? freshParent : (mapCounterpart ?? null);
    nodes[f] = { ...node, parentId };
    if (docParentChanged || (force && parentId !== (mapCounterpart ?? null))) placedAfresh.add(f);
  }

  const bottom = new Map<string, number>();
  for (const id of Object.keys(nodes)) {
    if (placedAfresh.has(id)) continue;
    const node = nodes[id]!;
    const key = node.parentId ?? '';
    bottom.set(key, Math.max(bottom.get(key) ?? -Infinity, node.y + node.height + 100));
  }
  for (const entry of documentWalk(boards)) {
    const kept = own(nodes, entry.id);
    if (kept && !placedAfresh.has(entry.id)) continue;
    const top = entry.parentId === null;
    const key = entry.parentId ?? '';
    const y = Math.max(top ? TOP_START : HEADER, bottom.get(key) ?? -Infinity);
    const base = kept ?? fresh.nodes[entry.id]!;
    const node: MapNode = { ...base, parentId: entry.parentId, x: top ? TOP_START : PADDING, y };
    nodes[entry.id] = node;
    bottom.set(key, y + node.height + 100);
  }

  const result: StoryMapLayout = { formatVersion: 1, nodes, identity: fresh.identity, orderDirty: [] };
  const fallbackBoardId = stored.fallbackBoardId === undefined ? undefined : (m.forward.get(stored.fallbackBoardId) ?? stored.fallbackBoardId);
  const fallbackColumnId = stored.fallbackColumnId === undefined ? undefined : (m.forward.get(stored.fallbackColumnId) ?? stored.fallbackColumnId);
  if (fallbackBoardId !== undefined) result.fallbackBoardId = fallbackBoardId;
  if (fallbackColumnId !== undefined) result.fallbackColumnId = fallbackColumnId;
  for (const id of Object.keys(nodes)) {
    const node = nodes[id]!;
    const outOfFallback =
      ((node.kind === 'card' || node.kind === 'group') && fallbackColumnId !== undefined && node.parentId === fallbackColumnId) ||
      (node.kind === 'column' && fallbackBoardId !== undefined && node.parentId === fallbackBoardId);
    if (!outOfFallback) continue;
    const at = absolutePosition(nodes, id);
    nodes[id] = { ...node, parentId: null, x: at.x, y: at.y };
  }

  if (!force) {
    const mapContainer = (key: string): string | undefined => (key === ROOT ? ROOT : m.forward.get(key));
    if (stored.fittedOrder) {
      const fitted = keyed<string[]>();
      for (const key of Object.keys(stored.fittedOrder)) {
        const container = mapContainer(key);
        if (container === undefined) continue;
        const parent = container === ROOT ? null : container;
        const ids = stored.fittedOrder[key]!.map((id) => m.forward.get(id)).filter(
          (id): id is string => id !== undefined && own(nodes, id)?.parentId === parent,
        );
        if (ids.length > 0) fitted[container] = ids;
      }
      result.fittedOrder = fitted;
    }
    result.orderDirty = stored.orderDirty.map(mapContainer).filter((id): id is string => id !== undefined);
  }

  const selections = flags.includeSelections ? selectionMatching(stored, fresh.identity, m) : m;
  Object.assign(result, carrySelections(stored, fresh.identity, selections));
  if (stored.viewport) result.viewport = stored.viewport;
  if (stored.preferences) result.preferences = stored.preferences;

  placeBoardCopies(boards, result, stored, m);
  growContainers(result.nodes);
  return result;
}
