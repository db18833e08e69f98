// The slot under the pointer, found from the boxes of a column's slots.
import { afterEach, describe, expect, it } from 'vitest';
import { DROP_SLOT_ATTRIBUTE } from './DropSlot';
import { laneSlotId } from './model/dropTargets';
import { slotUnderPointer } from './useBoardDrag';

function column(id: string, slots: Array<{ target: string; top: number; height: number }>): HTMLElement {
  const el = document.createElement('section');
  el.setAttribute('data-board-column', '');
  el.dataset.columnId = id;
  for (const slot of slots) {
    const s = document.createElement('div');
    s.setAttribute(DROP_SLOT_ATTRIBUTE, slot.target);
    s.getBoundingClientRect = () => ({ left: 0, right: 200, top: slot.top, bottom: slot.top + slot.height, width: 200, height: slot.height, x: 0, y: slot.top, toJSON: () => ({}) });
    el.appendChild(s);
  }
  document.body.appendChild(el);
  return el;
}

afterEach(() => document.body.replaceChildren());

describe('the slot under the pointer', () => {
  const top = laneSlotId('c|1', 2, null);
  const inGroup = laneSlotId('c|1', 2, 'g');

  it.each([
    { name: 'a slot the pointer is on', point: { x: 50, y: 102 }, expected: top },
    { name: 'between slots: none, the column decides', point: { x: 50, y: 150 }, expected: null },
    { name: 'beside the column: none', point: { x: 250, y: 102 }, expected: null },
    { name: 'a slot inside a group wins over one that overlaps it', point: { x: 50, y: 205 }, expected: inGroup },
  ])('$name', ({ point, expected }) => {
    column('c|1', [
      { target: top, top: 100, height: 4 },
      { target: laneSlotId('c|1', 4, null), top: 203, height: 4 },
      { target: inGroup, top: 204, height: 4 },
    ]);
    expect(slotUnderPointer(document.body, 'c|1', point)).toBe(expected);
  });

  it('looks only in the column the pointer is over', () => {
    column('left', [{ target: laneSlotId('left', 0, null), top: 0, height: 4 }]);
    column('right', []);
    expect(slotUnderPointer(document.body, 'right', { x: 10, y: 2 })).toBeNull();
    expect(slotUnderPointer(document.body, 'left', { x: 10, y: 2 })).toBe(laneSlotId('left', 0, null));
  });
});
