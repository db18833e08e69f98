// Work the map can put off (starting an analysis, which copies the whole document to a worker, and
// taking in its answer) waits while a gesture on the canvas runs: done mid-drag or mid-pan, it
// held one frame for a tenth of a second. It waits at most HOLD_MAX_MS, so a gesture whose end
// went unseen holds nothing for long.

export const HOLD_MAX_MS = 3000;

export type GestureSource = 'pointer' | 'wheel';

export interface GestureGate {
  begin(source: GestureSource): void;
  end(source: GestureSource): void;
  busy(): boolean;
  /** Runs `run` now when no gesture runs, else after the gestures end; a later call with the
   *  same key replaces one still waiting. */
  afterGestures(key: object, run: () => void): void;
  /** Drops what waits for `key`. */
  cancel(key: object): void;
  dispose(): void;
}

export function createGestureGate(holdMaxMs = HOLD_MAX_MS): GestureGate {
  const active = new Set<GestureSource>();
  const waiting = new Map<object, () => void>();
  let release: ReturnType<typeof setTimeout> | null = null;
  let fallback: ReturnType<typeof setTimeout> | null = null;

  const clearTimers = () => {
    if (release !== null) clearTimeout(release);
    if (fallback !== null) clearTimeout(fallback);
    release = fallback = null;
  };
  const runWaiting = () => {
    clearTimers();
    const runs = [...waiting.values()];
    waiting.clear();
    for (const run of runs) run();
  };

  return {
    begin(source) {
      active.add(source);
      // A gesture's end may come while its release waits: the next gesture holds the work again.
      if (release !== null) clearTimeout(release);
      release = null;
    },
    end(source) {
      if (!active.delete(source) || active.size > 0 || waiting.size === 0) return;
      // In a task of its own, after the frame that ends the gesture.
      release ??= setTimeout(runWaiting, 0);
    },
    busy: () => active.size > 0,
    afterGestures(key, run) {
      if (active.size === 0 && release === null) {
        waiting.delete(key);
        run();
        return;
      }
      waiting.set(key, run);
      fallback ??= setTimeout(runWaiting, holdMaxMs);
    },
    cancel(key) {
      waiting.delete(key);
    },
    dispose() {
      clearTimers();
      waiting.clear();
      active.clear();
    },
  };
}
