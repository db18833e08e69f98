import { describe, expect, it } from 'vitest';
import { placePopover, type Placement } from './placement';
import { typeahead, EMPTY_TYPEAHEAD } from './typeahead';

const viewport = { width: 1000, height: 800 };
const size = { width: 288, height: 300 };

describe('pop-over placement', () => {
  it.each([
    { name: 'right of the anchor when it fits', placement: 'right-start', anchor: [100, 100, 50, 20], at: { left: 162, top: 100 } },
    { name: 'left of the anchor near the right edge', placement: 'right-start', anchor: [800, 100, 50, 20], at: { left: 500, top: 100 } },
    { name: 'centred when neither side fits', placement: 'right-start', anchor: [300, 100, 400, 20], at: { left: 356, top: 100 } },
    { name: 'pushed up to stay inside', placement: 'right-start', anchor: [100, 700, 50, 20], at: { left: 162, top: 488 } },
    { name: 'below, left edges aligned', placement: 'bottom-start', anchor: [100, 100, 50, 20], at: { left: 100, top: 128 } },
    { name: 'below, right edges aligned', placement: 'bottom-end', anchor: [600, 100, 50, 20], at: { left: 362, top: 128 } },
    { name: 'above when it does not fit below', placement: 'bottom-start', anchor: [100, 600, 50, 20], at: { left: 100, top: 292 } },
    { name: 'clamped to the left margin', placement: 'bottom-end', anchor: [0, 100, 50, 20], at: { left: 12, top: 128 } },
  ] as const)('$name', ({ placement, anchor, at }) => {
    const [left, top, width, height] = anchor;
    const offset = placement === 'right-start' ? 12 : 8;
    const result = placePopover({ anchor: { left, top, width, height }, size, viewport, placement: placement as Placement, offset });
    expect({ left: result.left, top: result.top }).toEqual(at);
  });

  it('leaves at least 120 pixels of height', () => {
    const result = placePopover({ anchor: { left: 10, top: 790, width: 0, height: 0 }, size: { width: 100, height: 0 }, viewport, placement: 'right-start', offset: 12 });
    expect(result.maxHeight).toBe(120);
  });
});

describe('typing to jump between entries', () => {
  const labels = ['Cut', 'Copy text', 'Copy card', 'Delete', 'Duplicate'];
  it.each([
    { name: 'a letter finds the next entry after the focused one', steps: [['c', 0]], focused: 0, index: 1 },
    { name: 'letters in quick succession build a prefix', steps: [['c', 0], ['o', 100], ['p', 200], ['y', 300], [' ', 400], ['c', 500]], focused: -1, index: 2 },
    { name: 'the same letter again moves on', steps: [['d', 0], ['d', 100]], focused: -1, index: 4 },
    { name: 'a pause starts a new prefix', steps: [['c', 0], ['d', 1000]], focused: -1, index: 3 },
    { name: 'searching wraps around', steps: [['c', 0]], focused: 4, index: 0 },
  ])('$name', ({ steps, focused, index }) => {
    let state = EMPTY_TYPEAHEAD;
    let at = focused;
    for (const [letter, time] of steps as Array<[string, number]>) {
      const result = typeahead(state, letter, time, labels, at);
      state = result.state;
      if (result.index !== null) at = result.index;
    }
    expect(at).toBe(index);
  });
});
