import { describe, expect, it } from 'vitest';
import { TouchGestures } from './touchGestures';

type Step = ['down', number, number, number, number, string | null] | ['move', number, number, number] | ['up', number, number, number, number] | ['hold', number];

function run(steps: Step[]): (string | null)[] {
  const g = new TouchGestures();
  const out: (string | null)[] = [];
  for (const s of steps) {
    if (s[0] === 'down') g.down(s[1], s[2], s[3], s[4], s[5]);
    else if (s[0] === 'move') g.move(s[1], s[2], s[3]);
    else if (s[0] === 'hold') out.push(g.hold(s[1])?.kind ?? null);
    else out.push(g.up(s[1], s[2], s[3], s[4])?.kind ?? null);
  }
  return out;
}

describe('TouchGestures', () => {
  it.each<[string, Step[], (string | null)[]]>([
    ['a quick release in place is a tap', [['down', 1, 0, 0, 0, 'a'], ['up', 1, 5, 5, 300]], ['tap']],
    ['a release after 350 ms is no tap', [['down', 1, 0, 0, 0, 'a'], ['up', 1, 0, 0, 351]], [null]],
    ['a release 13 pixels away is no tap', [['down', 1, 0, 0, 0, 'a'], ['up', 1, 13, 0, 100]], [null]],
    ['two taps on one node are a double tap', [['down', 1, 0, 0, 0, 'a'], ['up', 1, 0, 0, 100], ['down', 1, 20, 0, 300, 'a'], ['up', 1, 20, 0, 400]], ['tap', 'doubleTap']],
    ['two taps 401 ms apart are two taps', [['down', 1, 0, 0, 0, 'a'], ['up', 1, 0, 0, 100], ['down', 1, 0, 0, 450, 'a'], ['up', 1, 0, 0, 501]], ['tap', 'tap']],
    ['two taps 25 pixels apart are two taps', [['down', 1, 0, 0, 0, 'a'], ['up', 1, 0, 0, 100], ['down', 1, 25, 0, 200, 'a'], ['up', 1, 25, 0, 250]], ['tap', 'tap']],
    ['two taps on different nodes are two taps', [['down', 1, 0, 0, 0, 'a'], ['up', 1, 0, 0, 100], ['down', 1, 0, 0, 200, 'b'], ['up', 1, 0, 0, 250]], ['tap', 'tap']],
    ['a press held 500 ms in place is a long press, then no tap', [['down', 1, 0, 0, 0, null], ['hold', 499], ['hold', 500], ['up', 1, 0, 0, 520]], [null, 'longPress', null]],
    ['a press that moved 9 pixels is no long press', [['down', 1, 0, 0, 0, 'a'], ['move', 1, 9, 0], ['hold', 600], ['up', 1, 0, 0, 650]], [null, null]],
    ['a second finger makes a pinch, not a tap', [['down', 1, 0, 0, 0, 'a'], ['down', 2, 50, 50, 20, null], ['up', 2, 50, 50, 80], ['up', 1, 0, 0, 100]], [null, null]],
  ])('%s', (_name, steps, expected) => {
    expect(run(steps)).toEqual(expected);
  });

  it('swallows clicks for 450 ms after a gesture, not after a tap', () => {
    const g = new TouchGestures();
    g.down(1, 0, 0, 0, null);
    g.move(1, 40, 0);
    g.up(1, 40, 0, 200);
    expect(g.suppressesClick(649)).toBe(true);
    expect(g.suppressesClick(650)).toBe(false);
    const h = new TouchGestures();
    h.down(1, 0, 0, 0, 'a');
    h.up(1, 0, 0, 100);
    expect(h.suppressesClick(120)).toBe(false);
  });
});
