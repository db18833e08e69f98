// User Timing marks for the benchmarks of the real program. Nothing is recorded unless the page
// was asked to (the benchmark sets the flag), so the marks cost one property read otherwise.
const FLAG = '__tessmarchTiming';
const TOTALS = '__tessmarchTimingTotals';

type TimingGlobal = { [FLAG]?: boolean; [TOTALS]?: Record<string, number> };

const page = globalThis as TimingGlobal;

export function timingEnabled(): boolean {
  return page[FLAG] === true;
}

export function timingMark(name: string): void {
  if (!timingEnabled()) return;
  try {
    performance.mark(name);
  } catch {
    // A page without User Timing records nothing.
  }
}

/** Adds the time `work` takes to the named total, which the benchmark reads. */
export function timed<T>(total: string, work: () => T): T {
  if (!timingEnabled()) return work();
  const start = performance.now();
  try {
    return work();
  } finally {
    const totals = (page[TOTALS] ??= {});
    totals[total] = (totals[total] ?? 0) + (performance.now() - start);
  }
}

/** Runs `work` with nothing recorded: work done ahead of time is no part of what it measures. */
export function untimed<T>(work: () => T): T {
  if (!timingEnabled()) return work();
  page[FLAG] = false;
  try {
    return work();
  } finally {
    page[FLAG] = true;
  }
}

/** Marks `committed` now, then the frame that follows and the moment after it was painted. */
export function markFrameAfter(committed: string, frame: string, painted: string): void {
  if (!timingEnabled()) return;
  timingMark(committed);
  requestAnimationFrame(() => {
    timingMark(frame);
    setTimeout(() => timingMark(painted), 0);
  });
}
