import { describe, expect, it } from 'vitest';
import type { SavedSelection, SelectionEntry } from '../model/types';
import { moveRows, treeRows } from './setRows';
import { addCards, createSet, deleteSet, entriesOf, readingCards, replaceCards, SET_ERRORS, setCounts } from './setTree';

function set(id: string, name: string, entries: SelectionEntry[]): SavedSelection {
  return { id, name, entries, cardIds: entries.filter((e) => e.kind === 'card').map((e) => e.id) };
}
const c = (id: string, hidden = false): SelectionEntry => (hidden ? { kind: 'card', id, hidden: true } : { kind: 'card', id });
const s = (id: string): SelectionEntry => ({ kind: 'set', id });

describe('reading sets', () => {
  it.each([
    ['a child set in place, each card once', [set('p', 'P', [c('A'), c('B'), s('q')]), set('q', 'Q', [c('B'), c('C')])], ['A', 'B', 'C']],
    ['a hidden card is skipped', [set('p', 'P', [c('A'), c('B', true), c('C')])], ['A', 'C']],
    ['older sets read their card ids', [{ id: 'p', name: 'P', cardIds: ['X', 'Y'] }], ['X', 'Y']],
  ])('%s', (_name, sets, expected) => {
    expect(readingCards(sets, ['p'])).toEqual(expected);
  });

  it('a hidden card still counts in the total', () => {
    const sets = [set('p', 'P', [c('A'), c('B', true)])];
    expect(setCounts(sets, 'p', () => true)).toEqual({ visible: 1, total: 2 });
  });
});

describe('editing sets', () => {
  it('the 1,001st set cannot be created', () => {
    const sets = Array.from({ length: 1000 }, (_, i) => set(`s${i}`, `Set ${i}`, []));
    expect(createSet(sets, 'One more', [])).toEqual({ ok: false, error: SET_ERRORS.tooMany });
    expect(createSet(sets.slice(1), 'One more', []).ok).toBe(true);
  });

  it.each([
    ['Act', 'act '],
    ['Act', 'ACT'],
  ])('names are unique among siblings ignoring case and blanks: %s / %s', (first, second) => {
    const made = createSet([], first, []);
    expect(made.ok).toBe(true);
    if (made.ok) expect(createSet(made.sets, second, [])).toEqual({ ok: false, error: SET_ERRORS.nameTaken });
  });

  it('deleting a middle set without its children puts them at its place, in order', () => {
    const sets = [set('top', 'Top', [c('A'), s('mid'), c('Z')]), set('mid', 'Mid', [s('x'), s('y')]), set('x', 'X', []), set('y', 'Y', [])];
    const next = deleteSet(sets, 'mid');
    expect(entriesOf(next.find((v) => v.id === 'top')!)).toEqual([c('A'), s('x'), s('y'), c('Z')]);
    expect(deleteSet(sets, 'mid', true).map((v) => v.id)).toEqual(['top']);
  });

  it('updating from the selection keeps child sets in place and hidden flags of cards that stay', () => {
    const sets = [set('p', 'P', [c('A', true), s('q'), c('B')]), set('q', 'Q', [])];
    const next = replaceCards(sets, 'p', ['B', 'A', 'C']);
    expect(entriesOf(next[0]!)).toEqual([c('B'), s('q'), c('A', true), c('C')]);
  });

  it('adding cards that are all in the set already says so', () => {
    const sets = [set('p', 'P', [c('A')])];
    expect(addCards(sets, 'p', ['A'])).toEqual({ ok: false, error: SET_ERRORS.alreadyIn });
  });
});

describe('moving rows', () => {
  const tree = () => [set('p', 'P', [c('A'), s('q')]), set('q', 'Q', [c('B')]), set('r', 'R', [c('A')])];

  it('a set moved into its own child stays where it was', () => {
    const out = moveRows(tree(), [{ kind: 'set', id: 'p', parent: null, depth: 0 }], 'q', 0);
    expect(out.stayedSets).toBe(1);
    expect(out.sets).toEqual(tree());
  });

  it('a card already in the destination stays; another moves', () => {
    const out = moveRows(tree(), [{ kind: 'card', id: 'A', parent: 'p', depth: 1 }, { kind: 'card', id: 'B', parent: 'q', depth: 2 }], 'r', 1);
    expect(out.stayedCards).toBe(1);
    expect(entriesOf(out.sets.find((v) => v.id === 'r')!)).toEqual([c('A'), c('B')]);
    expect(entriesOf(out.sets.find((v) => v.id === 'q')!)).toEqual([]);
  });

  it('a child set moved to the top level joins the root order', () => {
    const out = moveRows(tree(), [{ kind: 'set', id: 'q', parent: 'p', depth: 1 }], null, 0);
    expect(treeRows(out.sets, new Set(), '', () => '').map((r) => r.id)).toEqual(['q', 'p', 'r']);
  });

  it('a search keeps matching rows, what lies below a matching set, and their ancestors', () => {
    const rows = treeRows(tree(), new Set(), 'b', (id) => `Card ${id}`);
    expect(rows.map((r) => `${r.kind}:${r.id}`)).toEqual(['set:p', 'set:q', 'card:B']);
  });
});
