// The size of the in-window story graph, which the writer may change by its corner handle.

export interface Size {
  width: number;
  height: number;
}

export const STORY_GRAPH_MIN_SIZE: Size = { width: 520, height: 400 };
export const RESIZE_STEP_PX = 48;
const REM_PX = 16;

/** The unresized size: min(96 vw, 90 rem) × min(94 vh, 56 rem). */
export function defaultGraphSize(viewport: Size): Size {
  return { width: Math.min(viewport.width * 0.96, 90 * REM_PX), height: Math.min(viewport.height * 0.94, 56 * REM_PX) };
}

/** Between the minimum and 96 % × 94 % of the window. */
export function clampGraphSize(size: Size, viewport: Size): Size {
  const maxWidth = Math.max(STORY_GRAPH_MIN_SIZE.width, viewport.width * 0.96);
  const maxHeight = Math.max(STORY_GRAPH_MIN_SIZE.height, viewport.height * 0.94);
  return {
    width: Math.round(Math.min(maxWidth, Math.max(STORY_GRAPH_MIN_SIZE.width, size.width))),
    height: Math.round(Math.min(maxHeight, Math.max(STORY_GRAPH_MIN_SIZE.height, size.height))),
  };
}

/** The size after a key on the handle: a new size, 'reset' or null for keys it ignores. */
export function resizeByKey(key: string, size: Size | null, viewport: Size): Size | 'reset' | null {
  const from = size ?? defaultGraphSize(viewport);
  const moves: Record<string, Size> = {
    ArrowRight: { width: from.width + RESIZE_STEP_PX, height: from.height },
    ArrowLeft: { width: from.width - RESIZE_STEP_PX, height: from.height },
    ArrowDown: { width: from.width, height: from.height + RESIZE_STEP_PX },
    ArrowUp: { width: from.width, height: from.height - RESIZE_STEP_PX },
  };
  if (key === 'Enter' || key === ' ') return 'reset';
  const moved = moves[key];
  return moved ? clampGraphSize(moved, viewport) : null;
}
