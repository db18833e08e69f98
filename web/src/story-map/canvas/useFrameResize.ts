// Resizing a frame by its edges: the canvas pans on its own while the pointer is held near a view
// edge, so a frame can grow beyond what is shown; Escape, leaving the window or a lost pointer
// cancel the resize and put the view back, and a second pointer cancels it where the view is.
import type { Viewport } from '@xyflow/react';
import { useCallback, useEffect, useRef } from 'react';

export const AUTO_PAN_SPEED = 800;
const AUTO_PAN_ZONE = 64;

export interface PaneRect {
  left: number;
  top: number;
  width: number;
  height: number;
}

function axisSpeed(position: number, start: number, size: number): number {
  const zone = Math.min(AUTO_PAN_ZONE, size / 4);
  if (zone <= 0) return 0;
  const fromStart = position - start;
  const fromEnd = start + size - position;
  if (fromStart < zone) return AUTO_PAN_SPEED * (1 - Math.max(0, fromStart) / zone);
  if (fromEnd < zone) return -AUTO_PAN_SPEED * (1 - Math.max(0, fromEnd) / zone);
  return 0;
}

/**
 * How fast the viewport moves (pixels per second) for a pointer near the pane's edges: faster the
 * closer it is, up to the full speed at the edge and beyond. Near the left edge the view moves
 * right, showing more of what lies left.
 */
export function autoPanVelocity(pointer: { x: number; y: number }, pane: PaneRect): { x: number; y: number } {
  return { x: axisSpeed(pointer.x, pane.left, pane.width), y: axisSpeed(pointer.y, pane.top, pane.height) };
}

export interface FrameResizeOptions {
  pane(): HTMLElement | null;
  getViewport(): Viewport;
  setViewport(viewport: Viewport): void;
  /** The nodes as the layout draws them, after a cancelled resize. */
  restore(): void;
  onHint(hint: string | null): void;
  hint: string;
}

export function useFrameResize(options: FrameResizeOptions) {
  const latest = useRef(options);
  latest.current = options;
  const session = useRef<{ cancelled: boolean; stop(): void } | null>(null);

  const start = useCallback(() => {
    session.current?.stop();
    const o = latest.current;
    const startViewport = o.getViewport();
    let pointer: { x: number; y: number } | null = null;
    let frame = 0;
    let last = 0;
    const state = { cancelled: false, stop: () => undefined as void };
    const track = (event: MouseEvent) => {
      pointer = { x: event.clientX, y: event.clientY };
    };
    const step = (now: number) => {
      const dt = last ? Math.min(0.05, (now - last) / 1000) : 0;
      last = now;
      const pane = latest.current.pane()?.getBoundingClientRect();
      if (pointer && pane && dt > 0) {
        const v = autoPanVelocity(pointer, pane);
        if (v.x !== 0 || v.y !== 0) {
          const view = latest.current.getViewport();
          latest.current.setViewport({ x: view.x + v.x * dt, y: view.y + v.y * dt, zoom: view.zoom });
          // The resize follows the pointer in map units: a move where it stands extends it.
          window.dispatchEvent(new MouseEvent('mousemove', { bubbles: true, clientX: pointer.x, clientY: pointer.y }));
        }
      }
      frame = requestAnimationFrame(step);
    };
    const cancel = (restoreView: boolean) => {
      if (state.cancelled) return;
      state.cancelled = true;
      cancelAnimationFrame(frame);
      latest.current.restore();
      if (restoreView) latest.current.setViewport(startViewport);
      latest.current.onHint(null);
      // The resize handle lets go on a release; one now ends it, and its end is ignored.
      window.dispatchEvent(new MouseEvent('mouseup', { bubbles: true, button: 0 }));
    };
    const onKey = (event: KeyboardEvent) => {
      if (event.key !== 'Escape') return;
      event.preventDefault();
      event.stopPropagation();
      cancel(true);
    };
    const onBlur = () => cancel(true);
    const onLost = () => cancel(true);
    const onSecond = (event: PointerEvent) => {
      if (!event.isPrimary) cancel(false);
    };
    window.addEventListener('mousemove', track, true);
    window.addEventListener('pointermove', track, true);
    window.addEventListener('keydown', onKey, true);
    window.addEventListener('blur', onBlur);
    window.addEventListener('pointercancel', onLost, true);
    window.addEventListener('pointerdown', onSecond, true);
    state.stop = () => {
      cancelAnimationFrame(frame);
      window.removeEventListener('mousemove', track, true);
      window.removeEventListener('pointermove', track, true);
      window.removeEventListener('keydown', onKey, true);
      window.removeEventListener('blur', onBlur);
      window.removeEventListener('pointercancel', onLost, true);
      window.removeEventListener('pointerdown', onSecond, true);
    };
    session.current = state;
    o.onHint(o.hint);
    frame = requestAnimationFrame(step);
  }, []);

  /** Ends the resize; false when it was cancelled and must not apply. */
  const end = useCallback((): boolean => {
    const state = session.current;
    session.current = null;
    if (!state) return true;
    state.stop();
    latest.current.onHint(null);
    return !state.cancelled;
  }, []);

  useEffect(() => () => session.current?.stop(), []);

  return { start, end };
}
