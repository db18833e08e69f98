// Work the map can put off (starting an analysis, which copies the whole document to a worker, and
// taking in its answer; saving the map) waits while a gesture on the canvas runs: done mid-drag or
// mid-pan, it held one frame for a tenth of a second. It runs once the canvas has rested for
// QUIET_MS, so a pan followed at once by a zoom holds it through both: released between them, it
// slowed the zoom's frames. It waits at most HOLD_MAX_MS after the last gesture began, so a gesture
// whose end went unseen holds nothing for long.

export const HOLD_MAX_MS = 3000;
export const QUIET_MS = 400;

export type GestureSource = 'pointer' | 'wheel';

export interface GestureGate {
  begin(source: GestureSource): void;
  end(source: GestureSource): void;
  busy(): boolean;
  /** Runs `run` now when the canvas rests, else once it has rested QUIET_MS after the gestures;
   *  a later call with the same key replaces one still waiting. */
  afterGestures(key: object, run: () => void): void;
  /** Drops what waits for `key`. */
  cancel(key: object): void;
  dispose(): void;
}

export function createGestureGate(holdMaxMs = HOLD_MAX_MS, quietMs = QUIET_MS): GestureGate {
  const active = new Set<GestureSource>();
  const waiting = new Map<object, () => void>();
  let release: ReturnType<typeof setTimeout> | null = null;
  let fallback: ReturnType<typeof setTimeout> | null = null;

  const clearTimers = () => {
    if (release !== null) clearTimeout(release);
    if (fallback !== null) clearTimeout(fallback);
    release = fallback = null;
  };
  // Counted from the last gesture's start: gestures that follow one another, each with its end
  // seen, hold the work however long they go on.
  const armFallback = () => {
    if (fallback !== null) clearTimeout(fallback);
    fallback = setTimeout(runWaiting, holdMaxMs);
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
      if (waiting.size > 0) armFallback();
    },
    end(source) {
      if (!active.delete(source) || active.size > 0 || waiting.size === 0) return;
      release ??= setTimeout(runWaiting, quietMs);
    },
    busy: () => active.size > 0,
    afterGestures(key, run) {
      if (active.size === 0 && release === null) {
        waiting.delete(key);
        run();
        return;
      }
      waiting.set(key, run);
      if (fallback === null) armFallback();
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
