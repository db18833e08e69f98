import { describe, expect, it } from 'vitest';
import { inkCueOffset } from './inkCueOffsets';

describe('inkCueOffset', () => {
  it.each([
    ['equal texts keep the offset', 6, 'Hello there', 'Hello there', 6],
    ['a clamped offset', 99, 'Hello', 'Hello', 5],
    ['a filled-in variable before the cue shifts it', 13, 'Hi [name], the door creaks.', 'Hi Ava, the door creaks.', 10],
    ['dropped emphasis before the cue', 14, 'A **big** day and night', 'A big day and night', 10],
    ['no window found falls back to the offset', 3, 'abcdef', 'zzzzzz', 3],
    ['no window found is clamped to the line', 5, 'abcdef', 'zz', 2],
  ])('%s', (_name, offset, block, line, expected) => {
    expect(inkCueOffset(offset, block, line)).toBe(expected);
  });
});
