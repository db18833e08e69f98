import { describe, expect, it } from 'vitest';
import { idOf, layoutOf, parsed } from '../arrange/testDocument';
import { findMembership } from './findScope';

const doc = parsed('# Novel\n\n## Act One\n\n* Opening\n\n# Notes\n\n## Ideas\n\n* Sketch\n');
const id = (text: string) => idOf(doc.boards, text);

describe('the find scope of the map', () => {
  it('counts each card for the board it is drawn under', () => {
    const layout = layoutOf(doc);
    // The map draws "Sketch" under the first board, as a move pending there would.
    const nodes = { ...layout.nodes, [id('Sketch')]: { ...layout.nodes[id('Sketch')]!, parentId: id('Act One') } };
    const { membership } = findMembership({ ...layout, nodes }, null);
    expect(membership.get(id('Opening'))).toBe(id('Novel'));
    expect(membership.get(id('Sketch'))).toBe(id('Novel'));
    expect(membership.has(id('Act One'))).toBe(false);
  });

  it.each([
    ['every board shown', null, null, ['Novel', 'Notes']],
    ['a hidden board is not visible', 'Notes', null, ['Novel']],
    ['only the active board', null, 'Notes', ['Notes']],
  ])('%s', (_name, hidden, only, expected) => {
    const layout = layoutOf(doc);
    const nodes = hidden ? { ...layout.nodes, [id(hidden)]: { ...layout.nodes[id(hidden)]!, hidden: true } } : layout.nodes;
    expect(findMembership({ ...layout, nodes }, only ? id(only) : null).visibleBoardIds.sort()).toEqual(expected.map(id).sort());
  });
});
