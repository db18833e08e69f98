import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { createGestureGate, HOLD_MAX_MS, QUIET_MS } from './gestureGate';

beforeEach(() => {
  vi.useFakeTimers();
});
afterEach(() => {
  vi.useRealTimers();
});

describe('work held while a gesture on the map runs', () => {
  it('runs at once when no gesture runs', () => {
    const gate = createGestureGate();
    const run = vi.fn();
    gate.afterGestures({}, run);
    expect(run).toHaveBeenCalledTimes(1);
  });

  it('waits for every gesture to end, then for the canvas to rest', () => {
    const gate = createGestureGate();
    const run = vi.fn();
    gate.begin('pointer');
    gate.begin('wheel');
    gate.afterGestures({}, run);
    gate.end('pointer');
    vi.advanceTimersByTime(QUIET_MS);
    expect(run).not.toHaveBeenCalled();
    gate.end('wheel');
    vi.advanceTimersByTime(QUIET_MS - 1);
    expect(run).not.toHaveBeenCalled();
    // Work asked for while it rests waits for the same release.
    const later = vi.fn();
    gate.afterGestures({}, later);
    expect(later).not.toHaveBeenCalled();
    vi.advanceTimersByTime(1);
    expect(run).toHaveBeenCalledTimes(1);
    expect(later).toHaveBeenCalledTimes(1);
  });

  it('keeps the newest run of a key, and drops a cancelled one', () => {
    const gate = createGestureGate();
    const [older, newer, other] = [vi.fn(), vi.fn(), vi.fn()];
    const key = {};
    const otherKey = {};
    gate.begin('pointer');
    gate.afterGestures(key, older);
    gate.afterGestures(key, newer);
    gate.afterGestures(otherKey, other);
    gate.cancel(otherKey);
    gate.end('pointer');
    vi.runAllTimers();
    expect(older).not.toHaveBeenCalled();
    expect(newer).toHaveBeenCalledTimes(1);
    expect(other).not.toHaveBeenCalled();
  });

  it('holds a run through a gesture that begins while the canvas rests after the last one', () => {
    const gate = createGestureGate();
    const run = vi.fn();
    gate.begin('pointer');
    gate.afterGestures({}, run);
    gate.end('pointer');
    vi.advanceTimersByTime(QUIET_MS / 2);
    gate.begin('wheel');
    vi.advanceTimersByTime(QUIET_MS);
    expect(run).not.toHaveBeenCalled();
    gate.end('wheel');
    vi.advanceTimersByTime(QUIET_MS);
    expect(run).toHaveBeenCalledTimes(1);
  });

  it('holds a run through gestures that follow one another for longer than its limit', () => {
    const gate = createGestureGate();
    const run = vi.fn();
    gate.begin('pointer');
    gate.afterGestures({}, run);
    for (let i = 0; i < 4; i++) {
      vi.advanceTimersByTime(HOLD_MAX_MS / 2);
      gate.end('pointer');
      vi.advanceTimersByTime(QUIET_MS / 2);
      gate.begin('pointer');
    }
    expect(run).not.toHaveBeenCalled();
    // The last one's end is never seen: the limit counts from its start.
    vi.advanceTimersByTime(HOLD_MAX_MS - 1);
    expect(run).not.toHaveBeenCalled();
    vi.advanceTimersByTime(1);
    expect(run).toHaveBeenCalledTimes(1);
  });

  it('holds nothing longer than its limit when a gesture’s end is never seen', () => {
    const gate = createGestureGate();
    const run = vi.fn();
    gate.begin('pointer');
    gate.afterGestures({}, run);
    vi.advanceTimersByTime(HOLD_MAX_MS - 1);
    expect(run).not.toHaveBeenCalled();
    vi.advanceTimersByTime(1);
    expect(run).toHaveBeenCalledTimes(1);
    // Nothing runs twice when the end comes after all.
    gate.end('pointer');
    vi.runAllTimers();
    expect(run).toHaveBeenCalledTimes(1);
  });
});
