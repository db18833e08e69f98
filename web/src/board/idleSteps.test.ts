import { describe, expect, it } from 'vitest';
import { runInIdleSteps, type IdleDeadlineLike, type IdleStep } from './idleSteps';

// Idle periods handed out by the test: each lasts for the given number of steps.
function periods() {
  const waiting: Array<(deadline: IdleDeadlineLike) => void> = [];
  return {
    schedule: (run: (deadline: IdleDeadlineLike) => void) => void waiting.push(run),
    waiting: () => waiting.length,
    give(steps: number) {
      let left = steps;
      waiting.shift()!({ timeRemaining: () => (--left > 0 ? 1 : 0) });
    },
  };
}

describe('work in idle steps', () => {
  it('waits for idle time, and does no more per period than the period allows', () => {
    const done: string[] = [];
    const idle = periods();
    const step = (name: string): IdleStep => () => void done.push(name);
    runInIdleSteps([step('a'), step('b'), step('c')], idle.schedule);
    expect(done).toEqual([]);
    idle.give(1);
    expect(done).toEqual(['a']);
    idle.give(5);
    expect(done).toEqual(['a', 'b', 'c']);
    expect(idle.waiting()).toBe(0);
  });

  it('runs the steps a step adds right after it, before the ones that were waiting', () => {
    const done: string[] = [];
    const idle = periods();
    runInIdleSteps(
      [
        (then) => {
          done.push('read');
          then(() => void done.push('card 1'), () => void done.push('card 2'));
        },
        () => void done.push('last'),
      ],
      idle.schedule,
    );
    while (idle.waiting() > 0) idle.give(1);
    expect(done).toEqual(['read', 'card 1', 'card 2', 'last']);
  });

  it('leaves the rest when a step fails', () => {
    const done: string[] = [];
    const idle = periods();
    runInIdleSteps(
      [
        () => {
          throw new Error('no renderer');
        },
        () => void done.push('after'),
      ],
      idle.schedule,
    );
    idle.give(5);
    expect(done).toEqual([]);
    expect(idle.waiting()).toBe(0);
  });

  it('skips what is left once stopped', () => {
    const done: string[] = [];
    const idle = periods();
    const stop = runInIdleSteps([() => void done.push('first'), () => void done.push('second')], idle.schedule);
    idle.give(1);
    stop();
    while (idle.waiting() > 0) idle.give(5);
    expect(done).toEqual(['first']);
  });
});
