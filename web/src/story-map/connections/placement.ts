// Where the cards a story command created go on the map, and when a dropped connection
// counts as a drag at all.

/** A connection dropped on empty canvas counts only after this much movement. */
export const CONNECTION_DRAG_THRESHOLD = 28;

export interface Point {
  x: number;
  y: number;
}

export function isConnectionDrag(start: Point, end: Point): boolean {
  return Math.hypot(end.x - start.x, end.y - start.y) >= CONNECTION_DRAG_THRESHOLD;
}

export const ANCHOR_OFFSET = { x: 90, y: 45 };
export const STACK_GAP = 60;
export const PATTERN_OFFSETS: readonly Point[] = [
  { x: 0, y: 0 },
  { x: 0, y: 290 },
  { x: 0, y: 580 },
  { x: 0, y: 900 },
  { x: 370, y: 944 },
  { x: 0, y: 1270 },
  { x: 0, y: 1560 },
];
export const PATTERN_LEFT = 40;
export const PATTERN_BELOW_SIBLINGS = 100;
export const CONTAINER_INSET = { x: 40, y: 176 };
export const OVERLAP_MARGIN = 24;
export const OVERLAP_STEP = 50;
export const OVERLAP_TRIES = 100;

export interface Rect extends Point {
  width: number;
  height: number;
}

/** Created cards next to the anchor card, each 60 below the one before. */
export function besideAnchor(anchor: Rect, count: number, heights: readonly number[] = []): Point[] {
  const out: Point[] = [];
  let y = anchor.y + ANCHOR_OFFSET.y;
  for (let i = 0; i < count; i++) {
    out.push({ x: anchor.x + anchor.width + ANCHOR_OFFSET.x, y });
    y += (heights[i] ?? 0) + STACK_GAP;
  }
  return out;
}

/** A branching pattern's cards, below the column's lowest card. */
export function patternPositions(count: number, lowestSiblingBottom: number | null): Point[] {
  const top = Math.max(CONTAINER_INSET.y, (lowestSiblingBottom ?? 0) + PATTERN_BELOW_SIBLINGS);
  return Array.from({ length: count }, (_, i) => {
    const offset = PATTERN_OFFSETS[i] ?? { x: 410 * (i - PATTERN_OFFSETS.length + 1), y: 0 };
    return { x: PATTERN_LEFT + offset.x, y: top + offset.y };
  });
}

const overlaps = (a: Rect, b: Rect) =>
  a.x < b.x + b.width + OVERLAP_MARGIN && b.x < a.x + a.width + OVERLAP_MARGIN && a.y < b.y + b.height + OVERLAP_MARGIN && b.y < a.y + a.height + OVERLAP_MARGIN;

/** Kept off the container's corner and moved down while it overlaps a sibling. */
export function settleInContainer(card: Rect, siblings: readonly Rect[]): Point {
  const placed = { ...card, x: Math.max(CONTAINER_INSET.x, card.x), y: Math.max(CONTAINER_INSET.y, card.y) };
  for (let i = 0; i < OVERLAP_TRIES && siblings.some((s) => overlaps(placed, s)); i++) placed.y += placed.height + OVERLAP_STEP;
  return { x: placed.x, y: placed.y };
}
