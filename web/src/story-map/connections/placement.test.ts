import { describe, expect, it } from 'vitest';
import { besideAnchor, isConnectionDrag, patternPositions, settleInContainer } from './placement';

describe('placing created cards', () => {
  it.each([
    [20, false],
    [27.9, false],
    [28, true],
    [30, true],
  ])('a connection dragged %d pixels counts as a drag: %s', (distance, counts) => {
    expect(isConnectionDrag({ x: 0, y: 0 }, { x: distance, y: 0 })).toBe(counts);
  });

  it('stacks three created cards 60 apart beside the anchor', () => {
    expect(besideAnchor({ x: 100, y: 200, width: 240, height: 120 }, 3)).toEqual([
      { x: 430, y: 245 },
      { x: 430, y: 305 },
      { x: 430, y: 365 },
    ]);
  });

  it('lays a pattern out by its offsets below the lowest card, at least 176 from the top', () => {
    const placed = patternPositions(8, null);
    expect(placed[0]).toEqual({ x: 40, y: 176 });
    expect(placed[4]).toEqual({ x: 410, y: 176 + 944 });
    expect(placed[7]).toEqual({ x: 450, y: 176 });
    expect(patternPositions(1, 500)[0]).toEqual({ x: 40, y: 600 });
  });

  it('moves a card down past the siblings it overlaps', () => {
    const sibling = { x: 40, y: 176, width: 200, height: 100 };
    expect(settleInContainer({ x: 0, y: 0, width: 200, height: 100 }, [sibling])).toEqual({ x: 40, y: 326 });
  });
});
