import { describe, expect, it } from 'vitest';
import { absoluteRect } from '../arrange/geometry';
import { idOf, layoutOf, parsed, TWO_COLUMNS } from '../arrange/testDocument';
import { boundsOf, boxSelection, containerAt, directionalPoint } from './interaction';

const doc = parsed(TWO_COLUMNS);
const layout = layoutOf(doc);
const id = (text: string) => idOf(doc.boards, text);
const everything = Object.keys(layout.nodes);

describe('box selection', () => {
  const column = absoluteRect(layout.nodes, id('Act One'));
  const opening = absoluteRect(layout.nodes, id('Opening'));
  // From inside the column's right part to the middle of the first card.
  const inner = { startX: column.x + column.width - 20, startY: opening.y + 10, endX: opening.x + 100, endY: opening.y + 60 };

  it.each([
    ['right to left inside a column selects the cards it touches, not the column', inner, 'directional', ['Opening', 'Meeting']],
    ['left to right selects only what lies fully inside', { startX: inner.endX, startY: inner.startY, endX: inner.startX, endY: inner.endY }, 'directional', []],
    ['a box reaching past the column takes it when touching', { ...inner, startX: column.x + column.width + 5 }, 'partial', ['Act One', 'Opening', 'Meeting']],
    ['a box of zero width selects nothing', { ...inner, endX: inner.startX }, 'partial', []],
  ] as const)('%s', (_name, box, mode, texts) => {
    expect(boxSelection(layout, everything, box, mode).sort()).toEqual(texts.map(id).sort());
  });
});

describe('directional add', () => {
  it.each([
    ['Alt+Right with nothing selected: the view centre', null, { dx: 1, dy: 0 } as const, { x: 500, y: 300 }],
    ['Alt+Right beside a card: 185 to the right, centred', { x: 0, y: 0, width: 290, height: 190 }, { dx: 1, dy: 0 } as const, { x: 475, y: 95 }],
    ['Alt+Up: 135 above', { x: 0, y: 0, width: 290, height: 190 }, { dx: 0, dy: -1 } as const, { x: 145, y: -135 }],
    ['diagonal down-left', { x: 0, y: 0, width: 290, height: 190 }, { dx: -1, dy: 1 } as const, { x: -185, y: 325 }],
  ])('%s', (_name, selection, direction, expected) => {
    expect(directionalPoint(selection, { x: 500, y: 300 }, direction)).toEqual(expected);
  });

  it('the new card lands in the innermost column under the point', () => {
    const card = boundsOf(layout, [id('Opening')])!;
    expect(containerAt(layout, { x: card.x + 10, y: card.y + 10 })).toBe(id('Act One'));
    expect(containerAt(layout, { x: -99999, y: -99999 })).toBeNull();
  });
});
