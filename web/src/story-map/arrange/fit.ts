// Fitting frames to their contents, realigning nodes in rows or lines, and re-flowing containers
// after cards took their content's size.
import { own } from '../model/ids';
import type { Keyed, MapNode, StoryMapLayout } from '../model/types';
import { drawnSize } from '../model/viewport';
import { growFrames } from './frames';
import { ancestorsOf, clampAll, copyNodes, descendantsOf, HEADER, isFallback, mapChildren, MIN_FRAME, PADDING, POSITION_LIMIT, ROW_TOLERANCE, SIZE_MAX } from './geometry';
import { arrangedContainers, containerKey, containerReadingOrder, documentOrder, keepReadingOrder } from './readingOrder';

const KIND_RANK = { group: 0, column: 1, board: 2, card: 3 } as const;

function containersOf(layout: StoryMapLayout, selected: readonly string[]): string[] {
  const nodes = layout.nodes;
  const out = new Set<string>();
  if (selected.length === 0) {
    for (const id of Object.keys(nodes)) if (nodes[id]!.kind !== 'card') out.add(id);
  } else {
    for (const id of selected) {
      const parent = own(nodes, id)?.parentId;
      if (parent) out.add(parent);
      for (const a of ancestorsOf(nodes, id)) out.add(a);
    }
  }
  return [...out].filter((id) => !isFallback(layout, id)).sort((a, b) => KIND_RANK[nodes[a]!.kind] - KIND_RANK[nodes[b]!.kind]);
}

/** Frames of the selection's containers (all without a selection) become their contents' box. */
export function fitAreas(layout: StoryMapLayout, selected: readonly string[]): StoryMapLayout {
  const nodes = copyNodes(layout.nodes);
  const children = mapChildren(nodes);
  for (const id of containersOf(layout, selected)) {
    const kids = children.get(id) ?? [];
    if (kids.length === 0) continue;
    let left = Infinity;
    let top = Infinity;
    let right = -Infinity;
    let bottom = -Infinity;
    for (const kid of kids) {
      const k = nodes[kid]!;
      const size = drawnSize(k);
      left = Math.min(left, k.x);
      top = Math.min(top, k.y);
      right = Math.max(right, k.x + size.width);
      bottom = Math.max(bottom, k.y + size.height);
    }
    const dx = PADDING - left;
    const dy = HEADER - top;
    for (const kid of kids) nodes[kid] = { ...nodes[kid]!, x: nodes[kid]!.x + dx, y: nodes[kid]!.y + dy };
    const frame = nodes[id]!;
    nodes[id] = {
      ...frame,
      x: frame.x - dx,
      y: frame.y - dy,
      width: Math.min(SIZE_MAX, Math.max(MIN_FRAME.width, right - left + 2 * PADDING)),
      height: Math.min(SIZE_MAX, Math.max(MIN_FRAME.height, bottom - top + HEADER + PADDING)),
    };
  }
  growFrames(nodes);
  return keepReadingOrder(layout, { ...layout, nodes: clampAll(nodes) });
}

export type AlignMode = 'vertical' | 'horizontal' | 'horizontalSteps' | 'verticalSteps' | 'rows';
export interface AlignSettings {
  mode: AlignMode;
  gap: number;
  offset: number;
  perRow: number;
}
export const ALIGN_DEFAULTS: AlignSettings = { mode: 'rows', gap: 100, offset: 44, perRow: 2 };
export const INVALID_ALIGNMENT = 'Invalid alignment settings.';
const MODES: readonly AlignMode[] = ['vertical', 'horizontal', 'horizontalSteps', 'verticalSteps', 'rows'];

export function validAlignment(s: AlignSettings): boolean {
  const within = (v: number, low: number, high: number) => typeof v === 'number' && Number.isFinite(v) && v >= low && v <= high;
  return MODES.includes(s.mode) && within(s.gap, 0, 2000) && within(s.offset, 0, 2000) && Number.isInteger(s.perRow) && within(s.perRow, 1, 20);
}

function scopeOf(layout: StoryMapLayout, selected: readonly string[]): Set<string> {
  const nodes = layout.nodes;
  const children = mapChildren(nodes);
  if (selected.length === 0) return new Set(Object.keys(nodes));
  if (selected.length === 1 && nodes[selected[0]!]?.kind === 'card') {
    const parent = nodes[selected[0]!]!.parentId;
    return new Set(children.get(parent ?? '') ?? []);
  }
  const out = new Set<string>();
  for (const id of selected) {
    if (!own(nodes, id)) continue;
    out.add(id);
    for (const d of descendantsOf(nodes, id, children)) out.add(d);
  }
  return out;
}

function place(nodes: Keyed<MapNode>, ordered: readonly string[], s: AlignSettings): void {
  const startX = Math.min(...ordered.map((id) => nodes[id]!.x));
  const startY = Math.min(...ordered.map((id) => nodes[id]!.y));
  let x = startX;
  let y = startY;
  let rowHeight = 0;
  ordered.forEach((id, i) => {
    const node = nodes[id]!;
    const size = drawnSize(node);
    if (s.mode === 'rows' && i > 0 && i % s.perRow === 0) {
      x = startX;
      y += rowHeight + s.gap;
      rowHeight = 0;
    }
    nodes[id] = { ...node, x, y };
    if (s.mode === 'rows') {
      x += size.width + s.gap;
      rowHeight = Math.max(rowHeight, size.height);
    } else if (s.mode === 'vertical' || s.mode === 'verticalSteps') {
      y += size.height + s.gap;
      if (s.mode === 'verticalSteps') x += s.offset;
    } else {
      x += size.width + s.gap;
      if (s.mode === 'horizontalSteps') y += s.offset;
    }
  });
}

function overlaps(a: MapNode, b: MapNode): boolean {
  const sa = drawnSize(a);
  const sb = drawnSize(b);
  return a.x < b.x + sb.width && a.x + sa.width > b.x && a.y < b.y + sb.height && a.y + sa.height > b.y;
}

export type Result = { ok: true; layout: StoryMapLayout } | { ok: false; error: string };

export function realign(layout: StoryMapLayout, selected: readonly string[], settings: AlignSettings): Result {
  if (!validAlignment(settings)) return { ok: false, error: INVALID_ALIGNMENT };
  const scope = scopeOf(layout, selected);
  const before = layout.nodes;
  const nodes = copyNodes(before);
  const children = mapChildren(nodes);
  const arranged = arrangedContainers(layout);
  const depth = (key: string) => (key === '' ? 0 : ancestorsOf(nodes, key).length + 1);
  const keys = [...children.keys()].sort((a, b) => depth(b) - depth(a));
  for (const key of keys) {
    const kids = (children.get(key) ?? []).filter((id) => scope.has(id));
    if (kids.length < 2) continue;
    const ck = containerKey(key === '' ? null : key);
    const ordered = arranged.has(ck) ? containerReadingOrder(layout, ck, kids) : documentOrder(layout.identity, kids);
    place(nodes, ordered, settings);
  }
  growFrames(nodes);
  // Columns and boards that now overlap an earlier one step aside as they stood before.
  for (const key of keys) {
    const ck = containerKey(key === '' ? null : key);
    for (const kind of ['column', 'board'] as const) {
      const ofKind = (children.get(key) ?? []).filter((id) => nodes[id]!.kind === kind);
      if (ofKind.length < 2) continue;
      const order = containerReadingOrder(layout, ck, ofKind);
      for (let i = 1; i < order.length; i++) {
        const id = order[i]!;
        for (let j = 0; j < i; j++) {
          const earlier = order[j]!;
          if (!overlaps(nodes[id]!, nodes[earlier]!)) continue;
          const wasRight = before[id]!.x >= before[earlier]!.x + drawnSize(before[earlier]!).width;
          const e = nodes[earlier]!;
          const size = drawnSize(e);
          nodes[id] = wasRight ? { ...nodes[id]!, x: e.x + size.width + settings.gap } : { ...nodes[id]!, y: e.y + size.height + settings.gap };
        }
      }
    }
  }
  growFrames(nodes);
  return { ok: true, layout: keepReadingOrder(layout, { ...layout, nodes: clampAll(nodes) }) };
}

export const CARD_WIDTHS = { narrow: 220, normal: 290, wide: 420, extraWide: 580 } as const;
export type CardWidth = 'keep' | keyof typeof CARD_WIDTHS;
export type CardHeight = 'keep' | 'collapsed' | 'preview' | 'full';
export const PREVIEW_HEIGHT = 190;
export const FIT_ERRORS = {
  contentFitTooLarge: 'The fitted layout exceeds the map size limit. Try a wider card width or fit a smaller selection.',
  contentFitMeasurement: 'Could not measure the card content. The layout has not changed.',
  contentFitLoading: 'Some content is still loading. Let it finish, then run the fit again. The layout has not changed.',
  changed: 'The map or its content changed. Please run the fit again.',
} as const;
const MIN_GAP = 24;

function reflow(nodes: Keyed<MapNode>, container: string, kids: readonly string[], original: Keyed<MapNode>): void {
  const sorted = [...kids].sort((a, b) => original[a]!.y - original[b]!.y || original[a]!.x - original[b]!.x || (a < b ? -1 : 1));
  const rows: string[][] = [];
  for (const id of sorted) {
    const row = rows[rows.length - 1];
    if (row && original[id]!.y - original[row[0]!]!.y <= ROW_TOLERANCE) row.push(id);
    else rows.push([id]);
  }
  let previousBottom: number | null = null;
  let previousNewBottom = 0;
  for (const row of rows) {
    row.sort((a, b) => original[a]!.x - original[b]!.x || (a < b ? -1 : 1));
    const top = Math.min(...row.map((id) => original[id]!.y));
    const bottom = Math.max(...row.map((id) => original[id]!.y + drawnSize(original[id]!).height));
    const newTop = previousBottom === null ? top : previousNewBottom + Math.max(MIN_GAP, top - previousBottom);
    let prevRight: number | null = null;
    let prevNewRight = 0;
    let newBottom = newTop;
    for (const id of row) {
      const was = original[id]!;
      const x = prevRight === null ? was.x : prevNewRight + Math.max(MIN_GAP, was.x - prevRight);
      const y = newTop + (was.y - top);
      nodes[id] = { ...nodes[id]!, x, y };
      const size = drawnSize(nodes[id]!);
      prevRight = was.x + drawnSize(was).width;
      prevNewRight = x + size.width;
      newBottom = Math.max(newBottom, y + size.height);
    }
    previousBottom = bottom;
    previousNewBottom = newBottom;
  }
  const frame = nodes[container]!;
  let width = Math.max(frame.width, MIN_FRAME.width);
  let height = Math.max(frame.height, MIN_FRAME.height);
  for (const id of kids) {
    const k = nodes[id]!;
    if (k.x < PADDING || k.y < HEADER) nodes[id] = { ...k, x: Math.max(PADDING, k.x), y: Math.max(HEADER, k.y) };
    const size = drawnSize(nodes[id]!);
    width = Math.max(width, nodes[id]!.x + size.width + PADDING);
    height = Math.max(height, nodes[id]!.y + size.height + PADDING);
  }
  nodes[container] = { ...frame, width, height };
}

/**
 * Cards take a new width and height (measured heights for "full"); their containers re-flow.
 * Fails rather than clamping when the result would not fit the side file's ranges.
 */
export function contentFit(
  layout: StoryMapLayout,
  cards: readonly string[],
  width: CardWidth,
  height: CardHeight,
  measured: ReadonlyMap<string, number> = new Map(),
): Result {
  const nodes = copyNodes(layout.nodes);
  const affected = new Set<string>();
  for (const id of cards) {
    const node = own(nodes, id);
    if (!node || node.kind !== 'card') continue;
    const next: MapNode = { ...node };
    delete next.autoHeight;
    if (width !== 'keep') next.width = CARD_WIDTHS[width];
    if (height === 'collapsed') next.collapsed = true;
    else if (height !== 'keep') next.collapsed = false;
    if (height === 'preview') next.height = PREVIEW_HEIGHT;
    if (height === 'full') {
      const h = measured.get(id);
      if (h === undefined || !Number.isFinite(h)) return { ok: false, error: 'contentFitMeasurement' };
      next.height = Math.max((node.headerMode === 'hidden' ? 0 : 48) + 40, h + 2);
    }
    nodes[id] = next;
    const chain = ancestorsOf(nodes, id);
    chain.forEach((a) => affected.add(a));
    if (height !== 'keep') for (const a of chain) nodes[a] = { ...nodes[a]!, collapsed: false };
  }
  const children = mapChildren(nodes);
  const depth = (id: string) => ancestorsOf(nodes, id).length;
  for (const container of [...affected].sort((a, b) => depth(b) - depth(a))) {
    const kids = (children.get(container) ?? []).filter((id) => !nodes[id]!.collapsed || nodes[id]!.kind === 'card');
    if (kids.length > 0) reflow(nodes, container, kids, layoutAfterOwnChanges(layout.nodes, nodes, kids));
  }
  for (const id of Object.keys(nodes)) {
    const n = nodes[id]!;
    if (n.width > SIZE_MAX || n.height > SIZE_MAX || Math.abs(n.x) > POSITION_LIMIT || Math.abs(n.y) > POSITION_LIMIT) {
      return { ok: false, error: 'contentFitTooLarge' };
    }
  }
  return { ok: true, layout: keepReadingOrder(layout, { ...layout, nodes }) };
}

/** Positions as they were, sizes as they are now: the gaps to keep come from the old positions. */
function layoutAfterOwnChanges(before: Keyed<MapNode>, now: Keyed<MapNode>, kids: readonly string[]): Keyed<MapNode> {
  const out = copyNodes(now);
  for (const id of kids) {
    const was = own(before, id);
    if (was) out[id] = { ...now[id]!, x: was.x, y: was.y, width: was.width, height: was.height, collapsed: was.collapsed };
  }
  return out;
}
