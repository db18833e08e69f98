// Touch on the canvas told apart: a press that moves more than 8 pixels is a pan or a drag, a
// second finger a pinch, a press held 500 ms in place a long press (the context menu), a release
// within 350 ms and 12 pixels a tap, and two taps on the same node within 400 ms and 24 pixels a
// double tap. Clicks that a finished gesture leaves behind are swallowed for 450 ms.

export const TOUCH_LIMITS = {
  move: 8,
  longPressMs: 500,
  tapMs: 350,
  tapMove: 12,
  doubleTapMs: 400,
  doubleTapMove: 24,
  suppressClicksMs: 450,
} as const;

export type TouchOutcome =
  | { kind: 'tap'; x: number; y: number; target: string | null }
  | { kind: 'doubleTap'; x: number; y: number; target: string | null }
  | { kind: 'longPress'; x: number; y: number; target: string | null };

interface Press {
  id: number;
  x: number;
  y: number;
  at: number;
  target: string | null;
  moved: boolean;
  done: boolean;
}

export class TouchGestures {
  private press: Press | null = null;
  private pointers = new Set<number>();
  private lastTap: { x: number; y: number; at: number; target: string | null } | null = null;
  private quietUntil = -Infinity;

  /** A finger comes down on `target` (a node id, or null for the canvas). */
  down(id: number, x: number, y: number, at: number, target: string | null): void {
    this.pointers.add(id);
    if (this.pointers.size > 1) {
      // A second finger makes it a pinch: no tap, no long press.
      if (this.press) this.press.done = true;
      return;
    }
    this.press = { id, x, y, at, target, moved: false, done: false };
  }

  move(id: number, x: number, y: number): void {
    const p = this.press;
    if (!p || p.id !== id || p.moved) return;
    if (Math.hypot(x - p.x, y - p.y) > TOUCH_LIMITS.move) p.moved = true;
  }

  /** Whether the press has been held long enough, in place, to open the context menu. */
  hold(at: number): TouchOutcome | null {
    const p = this.press;
    if (!p || p.done || p.moved || at - p.at < TOUCH_LIMITS.longPressMs) return null;
    p.done = true;
    return { kind: 'longPress', x: p.x, y: p.y, target: p.target };
  }

  up(id: number, x: number, y: number, at: number): TouchOutcome | null {
    this.pointers.delete(id);
    const p = this.press;
    if (!p || p.id !== id) return null;
    this.press = null;
    const tap = !p.done && at - p.at <= TOUCH_LIMITS.tapMs && Math.hypot(x - p.x, y - p.y) <= TOUCH_LIMITS.tapMove;
    if (!tap) {
      this.quietUntil = at + TOUCH_LIMITS.suppressClicksMs;
      this.lastTap = null;
      return null;
    }
    const last = this.lastTap;
    if (last && p.target !== null && last.target === p.target && at - last.at <= TOUCH_LIMITS.doubleTapMs && Math.hypot(x - last.x, y - last.y) <= TOUCH_LIMITS.doubleTapMove) {
      this.lastTap = null;
      return { kind: 'doubleTap', x, y, target: p.target };
    }
    this.lastTap = { x, y, at, target: p.target };
    return { kind: 'tap', x, y, target: p.target };
  }

  cancel(id: number, at: number): void {
    this.pointers.delete(id);
    if (this.press?.id === id) this.press = null;
    this.quietUntil = at + TOUCH_LIMITS.suppressClicksMs;
  }

  /** Whether a click now is what a finished gesture left behind. */
  suppressesClick(at: number): boolean {
    return at < this.quietUntil;
  }
}
