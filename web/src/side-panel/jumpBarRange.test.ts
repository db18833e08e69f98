import { describe, expect, it } from 'vitest';
import { JUMP_BAR_MAX_BUTTONS, jumpBarRange } from './JumpBar';

describe('jumpBarRange', () => {
  const max = JUMP_BAR_MAX_BUTTONS;
  it.each([
    ['every column of an ordinary board', 12, 5, [0, 12]],
    ['exactly the limit', max, max - 1, [0, max]],
    ['the start of a huge board', 100_000, 0, [0, max]],
    ['around a column in the middle', 100_000, 50_000, [50_000 - max / 2, 50_000 + max / 2]],
    ['the end of a huge board', 100_000, 99_999, [100_000 - max, 100_000]],
    ['a focus past the end', 100_000, 250_000, [100_000 - max, 100_000]],
  ])('%s', (_name, count, focus, expected) => {
    const [start, end] = jumpBarRange(count as number, focus as number);
    expect([start, end]).toEqual(expected);
    expect(start <= (focus as number) || (focus as number) >= (count as number)).toBe(true);
  });
});
