// The value ranges of the side file: what the reader keeps and the writer brings every value into.
export const POSITION_LIMIT = 10_000_000;
export const SIZE_MIN = 40;
export const SIZE_MAX = 1_000_000;
export const EDITOR_WIDTH = [360, 4000] as const;
export const EDITOR_HEIGHT = [280, 4000] as const;
export const ZOOM_MIN = 0.00001;
export const ZOOM_MAX = 2;
export const ORDER_MAX = 100_000;
export const SIGNATURE_MAX = 100;
export const SET_NAME_MAX = 200;
export const MAX_SETS = 1000;
export const MAX_LIST = 100_000;
export const MAX_TEXT = 33_554_432;
export const COMPACT_FROM = 2000;

export function inRange(value: unknown, low: number, high: number): value is number {
  return typeof value === 'number' && Number.isFinite(value) && value >= low && value <= high;
}

/** Into [low, high]; a value that is no finite number becomes `fallback`. */
export function clampTo(value: unknown, low: number, high: number, fallback: number): number {
  if (typeof value !== 'number' || !Number.isFinite(value)) return fallback;
  return Math.min(high, Math.max(low, value));
}
