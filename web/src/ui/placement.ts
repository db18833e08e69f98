// Where an anchored pop-over goes: beside or below its anchor, always inside the window.

export interface Rect {
  left: number;
  top: number;
  width: number;
  height: number;
}

export interface Size {
  width: number;
  height: number;
}

export type Placement = 'right-start' | 'bottom-start' | 'bottom-end';

export interface PlacementRequest {
  anchor: Rect;
  size: Size;
  viewport: Size;
  placement: Placement;
  offset: number;
  margin?: number;
}

export interface PlacementResult {
  left: number;
  top: number;
  maxHeight: number;
}

export const WINDOW_MARGIN = 12;
export const MIN_AVAILABLE_HEIGHT = 120;

function clamp(value: number, low: number, high: number): number {
  return Math.max(low, Math.min(value, Math.max(low, high)));
}

export function pointRect(x: number, y: number): Rect {
  return { left: x, top: y, width: 0, height: 0 };
}

export function placePopover(request: PlacementRequest): PlacementResult {
  const { anchor, size, viewport, offset } = request;
  const margin = request.margin ?? WINDOW_MARGIN;
  const right = anchor.left + anchor.width;
  const bottom = anchor.top + anchor.height;
  const maxLeft = viewport.width - margin - size.width;
  const maxTop = viewport.height - margin - size.height;
  let left: number;
  let top: number;
  if (request.placement === 'right-start') {
    const besideRight = right + offset;
    const besideLeft = anchor.left - offset - size.width;
    if (besideRight + size.width <= viewport.width - margin) left = besideRight;
    else if (besideLeft >= margin) left = besideLeft;
    else left = (viewport.width - size.width) / 2;
    left = clamp(left, margin, maxLeft);
    top = clamp(anchor.top, margin, maxTop);
  } else {
    left = request.placement === 'bottom-start' ? anchor.left : right - size.width;
    left = clamp(left, margin, maxLeft);
    const below = bottom + offset;
    const above = anchor.top - offset - size.height;
    const fitsBelow = below + size.height <= viewport.height - margin;
    const fitsAbove = above >= margin;
    top = fitsBelow || !fitsAbove ? below : above;
    top = clamp(top, margin, maxTop);
  }
  const maxHeight = Math.max(MIN_AVAILABLE_HEIGHT, viewport.height - top - margin);
  return { left, top, maxHeight };
}

export interface Insets {
  top: number;
  right: number;
  bottom: number;
  left: number;
}

export const SHEET_MAX_WIDTH_REM = 22;

/** A bottom sheet: full width up to its limit, centred, resting on the bottom padding. */
export function placeSheet(viewport: Size, padding: Insets, height: number, maxWidth: number): PlacementResult & { width: number } {
  const inner = Math.max(0, viewport.width - padding.left - padding.right);
  const width = Math.min(inner, maxWidth);
  const maxHeight = Math.max(0, viewport.height - padding.top - padding.bottom);
  const left = padding.left + (inner - width) / 2;
  const top = viewport.height - padding.bottom - Math.min(height, maxHeight);
  return { left, top, maxHeight, width };
}

/** Where a moved pop-over goes: its placed position shifted, kept inside the bounds. */
export function shiftWithin(at: { left: number; top: number }, shift: { x: number; y: number }, size: Size, viewport: Size, bounds: Insets): { left: number; top: number } {
  return {
    left: clamp(at.left + shift.x, bounds.left, viewport.width - bounds.right - size.width),
    top: clamp(at.top + shift.y, bounds.top, viewport.height - bounds.bottom - size.height),
  };
}
