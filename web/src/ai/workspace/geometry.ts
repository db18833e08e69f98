// How wide the docked AI panel is: the writer's stored width, kept inside what the window can spare.
export const DEFAULT_WIDTH = 480;
export const MIN_WIDTH = 360;
export const MAX_WIDTH = 720;
export const RESIZE_STEP = 20;
export const DIVIDER_WIDTH = 7;
export const WIDTH_KEY = 'tessmarch.ai.panelWidth';
/** Below this width the header tools move into a menu. */
export const COMPACT_HEADER_WIDTH = 270;

export function storedWidth(storage: Pick<Storage, 'getItem'> | null = safeStorage()): number {
  try {
    const raw = storage?.getItem(WIDTH_KEY);
    const value = raw === null || raw === undefined ? NaN : Number(raw);
    return Number.isFinite(value) && value > 0 ? value : DEFAULT_WIDTH;
  } catch {
    return DEFAULT_WIDTH;
  }
}

/** The range the panel may take when `available` pixels are there to share. */
export function widthRange(available: number): { min: number; max: number } {
  const max = Math.max(0, Math.min(MAX_WIDTH, available * 0.6 - DIVIDER_WIDTH));
  return { min: Math.min(MIN_WIDTH, max), max };
}

export function effectiveWidth(stored: number, available: number): number {
  const { min, max } = widthRange(available);
  return Math.min(max, Math.max(min, stored));
}

/** A width the writer chose, kept within the panel's own limits. */
export function clampChosenWidth(width: number): number {
  return Math.min(MAX_WIDTH, Math.max(MIN_WIDTH, Math.round(width)));
}

export function storeWidth(width: number, storage: Pick<Storage, 'setItem'> | null = safeStorage()): void {
  try {
    storage?.setItem(WIDTH_KEY, String(width));
  } catch {
    // A full or missing storage only forgets the width.
  }
}

/** The width after a key on the divider, or null for keys it does not handle. */
export function widthAfterKey(key: string, current: number): number | null {
  switch (key) {
    case 'ArrowLeft':
      return clampChosenWidth(current + RESIZE_STEP);
    case 'ArrowRight':
      return clampChosenWidth(current - RESIZE_STEP);
    case 'Home':
      return MIN_WIDTH;
    case 'End':
      return MAX_WIDTH;
    default:
      return null;
  }
}

function safeStorage(): Storage | null {
  try {
    return typeof localStorage === 'undefined' ? null : localStorage;
  } catch {
    return null;
  }
}
