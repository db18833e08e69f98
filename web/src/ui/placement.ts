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
