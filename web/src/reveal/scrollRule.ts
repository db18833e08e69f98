// How far a scroll area must move to bring a target into view, kept apart from the DOM so the
// rule can be checked with plain boxes.

export interface Box {
  top: number;
  left: number;
  width: number;
  height: number;
}

export type Block = 'start' | 'end' | 'nearest';

export const SCROLL_MARGIN = 16;

export interface ScrollRequest {
  target: Box;
  area: Box;
  block: Block;
  /** The window's height: the area's visible part ends there. */
  viewportHeight?: number;
  margin?: number;
}

function horizontal(target: Box, area: Box, margin: number): number {
  const left = area.left + margin;
  const right = area.left + area.width - margin;
  if (target.left < left) return target.left - left;
  if (target.left + target.width > right) return target.left + target.width - right;
  return 0;
}

function vertical(target: Box, area: Box, block: Block, margin: number, viewportHeight: number): number {
  const areaTop = Math.max(area.top, 0);
  const areaBottom = Math.min(area.top + area.height, viewportHeight);
  const top = areaTop + margin;
  const bottom = areaBottom - margin;
  const targetBottom = target.top + target.height;
  const inside = target.top >= top && targetBottom <= bottom;
  if (block === 'start') return inside ? 0 : target.top - top;
  if (block === 'end') return inside ? 0 : targetBottom - bottom;
  const room = bottom - top;
  if (target.height > room) {
    const visible = Math.max(0, Math.min(targetBottom, areaBottom) - Math.max(target.top, areaTop));
    if (visible >= Math.min(64, (areaBottom - areaTop) / 2)) return 0;
    // Moving up (the target lies above) or sticking out above: align the bottom; else the top.
    return target.top < top ? targetBottom - bottom : target.top - top;
  }
  if (target.top < top) return target.top - top;
  if (targetBottom > bottom) return targetBottom - bottom;
  return 0;
}

/** The scroll amounts (positive: scroll right or down) that bring the target into view. */
export function scrollIntoViewAmounts(request: ScrollRequest): { dx: number; dy: number } {
  const margin = request.margin ?? SCROLL_MARGIN;
  const viewportHeight = request.viewportHeight ?? Number.POSITIVE_INFINITY;
  return {
    dx: horizontal(request.target, request.area, margin),
    dy: vertical(request.target, request.area, request.block, margin, viewportHeight),
  };
}
