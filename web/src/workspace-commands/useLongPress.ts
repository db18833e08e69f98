// Opening a menu by holding a finger still on touch devices; the browser's own context-menu
// gesture opens it at once.
import { useCallback, useEffect, useRef, type MouseEvent, type PointerEvent } from 'react';

export const LONG_PRESS_DELAY_MS = 420;
export const LONG_PRESS_TOLERANCE_PX = 10;

export interface LongPressPoint {
  x: number;
  y: number;
}

export interface LongPressOptions {
  onOpen: (point: LongPressPoint, target: EventTarget | null) => void;
  delay?: number;
  movementTolerance?: number;
  /** Answers false for targets that keep their own press behaviour (buttons, editors). */
  shouldOpenFromTarget?: (target: EventTarget | null) => boolean;
}

export interface LongPressHandlers {
  onPointerDown: (event: PointerEvent) => void;
  onPointerMove: (event: PointerEvent) => void;
  onPointerUp: () => void;
  onPointerCancel: () => void;
  onContextMenu: (event: MouseEvent) => void;
}

export function useLongPress(options: LongPressOptions): LongPressHandlers & { clear: () => void } {
  const latest = useRef(options);
  latest.current = options;
  const timer = useRef<ReturnType<typeof setTimeout> | null>(null);
  const start = useRef<LongPressPoint | null>(null);
  // The context-menu event that follows an opened long press must not open the menu twice.
  const opened = useRef(false);

  const clear = useCallback(() => {
    if (timer.current !== null) clearTimeout(timer.current);
    timer.current = null;
    start.current = null;
  }, []);

  useEffect(() => clear, [clear]);

  const allowed = (target: EventTarget | null) => latest.current.shouldOpenFromTarget?.(target) ?? true;

  const onPointerDown = useCallback(
    (event: PointerEvent) => {
      clear();
      opened.current = false;
      if (event.pointerType !== 'touch' || !event.isPrimary || event.button > 0) return;
      const target = event.target;
      if (!allowed(target)) return;
      const point = { x: event.clientX, y: event.clientY };
      start.current = point;
      timer.current = setTimeout(() => {
        timer.current = null;
        start.current = null;
        opened.current = true;
        latest.current.onOpen(point, target);
      }, latest.current.delay ?? LONG_PRESS_DELAY_MS);
    },
    [clear],
  );

  const onPointerMove = useCallback(
    (event: PointerEvent) => {
      const from = start.current;
      if (!from) return;
      const tolerance = latest.current.movementTolerance ?? LONG_PRESS_TOLERANCE_PX;
      if (Math.hypot(event.clientX - from.x, event.clientY - from.y) > tolerance) clear();
    },
    [clear],
  );

  const onContextMenu = useCallback(
    (event: MouseEvent) => {
      if (!allowed(event.target)) return;
      event.preventDefault();
      clear();
      if (opened.current) {
        opened.current = false;
        return;
      }
      latest.current.onOpen({ x: event.clientX, y: event.clientY }, event.target);
    },
    [clear],
  );

  return { onPointerDown, onPointerMove, onPointerUp: clear, onPointerCancel: clear, onContextMenu, clear };
}
