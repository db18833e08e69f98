// Whether a wheel event pans or zooms the map: a precise device (touchpad) pans, a wheel with
// notches zooms, and without a known device the event's own deltas decide.
import type { ScrollMode } from '../model/preferences';

export type WheelAction = 'pan' | 'zoom';
/** true: precise (touchpad); false: coarse (mouse wheel); null: not known. */
export type Precision = boolean | null;

export interface WheelFacts {
  deltaX: number;
  deltaY: number;
  deltaMode: number;
  shiftKey: boolean;
  wheelDeltaY?: number;
  wheelDelta?: number;
}

export function decideWheel(event: WheelFacts, mode: ScrollMode, precision: Precision): WheelAction {
  if (mode !== 'auto') return mode;
  if (!Number.isFinite(event.deltaY) || event.deltaY === 0 || event.deltaX !== 0 || event.shiftKey) return 'pan';
  if (precision !== null) return precision ? 'pan' : 'zoom';
  if (event.deltaMode === 1 || event.deltaMode === 2) return 'zoom';
  const legacy = typeof event.wheelDeltaY === 'number' ? event.wheelDeltaY : event.wheelDelta;
  if (typeof legacy === 'number' && Number.isFinite(legacy) && legacy !== 0 && legacy % 120 === 0) return 'zoom';
  return 'pan';
}
