// Fitting the view onto one node of a layout.
import { CARD_SIZE, COLLAPSED_HEIGHT, COLLAPSED_WIDTH, TOP_START } from './fresh';
import { own } from './ids';
import type { MapNode, MapViewport, StoryMapLayout } from './types';

export const FIT_ZOOM = 0.7;

const clamp = (v: number, low: number, high: number) => Math.min(high, Math.max(low, v));

/** The size a node is drawn at: collapsed nodes are 52 high and, unless cards, at most 320 wide. */
export function drawnSize(node: MapNode): { width: number; height: number } {
  if (!node.collapsed) return { width: node.width, height: node.height };
  return { width: node.kind === 'card' ? node.width : Math.min(node.width, COLLAPSED_WIDTH), height: COLLAPSED_HEIGHT };
}

function ancestors(layout: StoryMapLayout, id: string): string[] {
  const out: string[] = [];
  const seen = new Set<string>([id]);
  for (let at = own(layout.nodes, id)?.parentId ?? null; at !== null && !seen.has(at); at = own(layout.nodes, at)?.parentId ?? null) {
    if (!own(layout.nodes, at)) break;
    seen.add(at);
    out.push(at);
  }
  return out;
}

function absolute(layout: StoryMapLayout, id: string): { x: number; y: number } {
  let x = layout.nodes[id]!.x;
  let y = layout.nodes[id]!.y;
  for (const a of ancestors(layout, id)) {
    x += layout.nodes[a]!.x;
    y += layout.nodes[a]!.y;
  }
  return { x, y };
}

function focusOf(layout: StoryMapLayout, focusId: string | null | undefined): string | null {
  const ids = Object.keys(layout.nodes);
  let focus = focusId && own(layout.nodes, focusId) ? focusId : (ids.find((id) => layout.nodes[id]!.kind === 'card') ?? ids[0] ?? null);
  if (focus === null) return null;
  const node = layout.nodes[focus]!;
  if (node.kind !== 'card' && !node.collapsed) {
    const inside = ids.find((id) => {
      if (layout.nodes[id]!.kind !== 'card') return false;
      const chain = ancestors(layout, id);
      const at = chain.indexOf(focus!);
      return at >= 0 && chain.slice(0, at + 1).every((a) => a === focus || !layout.nodes[a]!.collapsed);
    });
    if (inside) focus = inside;
  }
  const collapsed = ancestors(layout, focus).filter((a) => layout.nodes[a]!.collapsed);
  if (collapsed.length > 0) focus = collapsed[collapsed.length - 1]!;
  return focus;
}

export function fitViewport(layout: StoryMapLayout, focusId?: string | null, viewWidth?: number | null, viewHeight?: number | null): MapViewport {
  const width = clamp(viewWidth || 900, 320, 4096);
  const height = clamp(viewHeight || 650, 240, 4096);
  const focus = focusOf(layout, focusId);
  const at = focus === null ? { x: TOP_START, y: TOP_START } : absolute(layout, focus);
  const size = focus === null ? CARD_SIZE : drawnSize(layout.nodes[focus]!);
  return {
    x: clamp((width - size.width * FIT_ZOOM) / 2, 24, 80) - at.x * FIT_ZOOM,
    y: clamp((height - Math.min(size.height, 400) * FIT_ZOOM) / 2, 24, 80) - at.y * FIT_ZOOM,
    zoom: FIT_ZOOM,
  };
}
