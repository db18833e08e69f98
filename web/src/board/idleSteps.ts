// Work done in steps, each in time the page has nothing else to do: a reply, a key or a frame
// that comes meanwhile goes first, and waits for one step at most.

export interface IdleDeadlineLike {
  timeRemaining(): number;
}

export type IdleScheduler = (run: (deadline: IdleDeadlineLike) => void) => void;

// Without idle callbacks every step is a task of its own, behind whatever the page was given.
const FALLBACK_DEADLINE: IdleDeadlineLike = { timeRemaining: () => 0 };

function pageScheduler(): IdleScheduler {
  const page = globalThis as { requestIdleCallback?: (run: (deadline: IdleDeadlineLike) => void) => number };
  if (typeof page.requestIdleCallback === 'function') return (run) => void page.requestIdleCallback!(run);
  return (run) => void setTimeout(() => run(FALLBACK_DEADLINE), 0);
}

/** One step; it may put more steps right after itself. */
export type IdleStep = (then: (...steps: IdleStep[]) => void) => void;

/**
 * Runs the steps in order, one or more per idle period while it lasts. A step that throws ends
 * the work: what is left is skipped. Answers a function that skips what is left.
 */
export function runInIdleSteps(first: readonly IdleStep[], schedule: IdleScheduler = pageScheduler()): () => void {
  const queue = [...first];
  const then = (...steps: IdleStep[]) => void queue.unshift(...steps);
  const period = (deadline: IdleDeadlineLike) => {
    if (queue.length === 0) return;
    try {
      do queue.shift()!(then);
      while (queue.length > 0 && deadline.timeRemaining() > 0);
    } catch {
      return;
    }
    if (queue.length > 0) schedule(period);
  };
  if (queue.length > 0) schedule(period);
  return () => void queue.splice(0);
}
