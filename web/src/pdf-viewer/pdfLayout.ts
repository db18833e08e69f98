// Page width and zoom of the PDF viewer; pure, so their limits can be checked on their own.

export const PAGE_WIDTH = { min: 240, max: 1040, margin: 32 };
export const ZOOM = { min: 0.5, max: 3, step: 0.1 };
export const COMPACT_BELOW = 560;

export function pageWidthFor(containerWidth: number): number {
  return Math.max(PAGE_WIDTH.min, Math.min(PAGE_WIDTH.max, containerWidth - PAGE_WIDTH.margin));
}

export const isCompact = (containerWidth: number) => containerWidth < COMPACT_BELOW;

// Tenths are kept exact, so five steps down from 1 land on 0.5 and not 0.49999….
const tenths = (value: number) => Math.round(value * 10) / 10;

export const zoomIn = (zoom: number) => Math.min(ZOOM.max, tenths(zoom + ZOOM.step));
export const zoomOut = (zoom: number) => Math.max(ZOOM.min, tenths(zoom - ZOOM.step));
export const zoomPercent = (zoom: number) => Math.round(zoom * 100);

export const clampPage = (page: number, count: number) => Math.max(1, Math.min(Math.max(1, count), page));
