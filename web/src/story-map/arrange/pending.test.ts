import { describe, expect, it } from 'vitest';
import { absoluteRect } from './geometry';
import { moveNodes } from './move';
import { pendingIn } from './pending';
import { idOf, layoutOf, parsed, placeAt } from './testDocument';

const doc = parsed('# One\n\n## A\n\n* a1\n* a2\n\n## B\n\n* b1\n\n# Two\n\n## C\n\n* c1\n');
const id = (t: string) => idOf(doc.boards, t);

describe('the pending check of document commands', () => {
  const layout = layoutOf(doc);
  const target = absoluteRect(layout.nodes, id('B'));
  const moved = moveNodes(placeAt(layout, id('a1'), target.x + 60, target.y + 200), [id('a1')]);

  it.each([
    ['the column the card left', 'A', true],
    ['the column it was drawn into', 'B', true],
    ['their board', 'One', true],
    ['another board', 'Two', false],
    ['a column of another board', 'C', false],
  ])('%s', (_name, container, expected) => {
    expect(pendingIn(moved, [id(container)])).toBe(expected);
  });

  it('nothing is pending before a move', () => {
    expect(pendingIn(layout, [id('A'), id('One')])).toBe(false);
  });
});
