import { describe, expect, it } from 'vitest';
import type { Card } from '../document';
import { filterTagSet, parseFilterQuery, toggleTagInFilter, visibleItemIndices, type FilterMode } from '.';

const card = (id: string, text: string, tags: string[] = [], extra: Partial<Card> = {}): Card => ({
  id,
  text,
  important: 0,
  dueDate: null,
  tags,
  kind: 'card',
  groupId: null,
  ...extra,
});
const head = (id: string, text: string, tags: string[] = [], extra: Partial<Card> = {}) =>
  card(id, text, tags, { kind: 'group', ...extra });
const member = (id: string, group: string, text: string, tags: string[] = []) => card(id, text, tags, { groupId: group });

describe('parseFilterQuery', () => {
  it.each([
    { name: 'words split at white space', query: '  Draft   notes ', terms: [['draft', false, 'Draft'], ['notes', false, 'notes']] },
    { name: 'a leading minus negates', query: 'draft -Notes', terms: [['draft', false, 'draft'], ['notes', true, '-Notes']] },
    { name: 'a lone minus is no term', query: '- draft -', terms: [['draft', false, 'draft']] },
    { name: 'only minus signs and blanks', query: ' -  - ', terms: [] },
    { name: 'double quotes keep a blank inside', query: '"Red Door" x', terms: [['red door', false, '"Red Door"'], ['x', false, 'x']] },
    { name: 'single quotes after a minus', query: "-'a b'", terms: [['a b', true, "-'a b'"]] },
    { name: 'escaped quote and backslash inside quotes', query: String.raw`"say \"hi\" \\ now"`, terms: [[String.raw`say "hi" \ now`, false, String.raw`"say \"hi\" \\ now"`]] },
    { name: 'a quoted tag level stays as written', query: `act/"Part One"/x y`, terms: [[`act/"part one"/x`, false, `act/"Part One"/x`], ['y', false, 'y']] },
    { name: 'an unclosed quote runs to the end', query: '"open end', terms: [['open end', false, '"open end']] },
    { name: 'an empty quoted term is dropped', query: '"" -"" ok', terms: [['ok', false, 'ok']] },
    { name: 'a quote inside a word is literal', query: `it's fine`, terms: [[`it's`, false, `it's`], ['fine', false, 'fine']] },
  ])('$name', ({ query, terms }) => {
    expect(parseFilterQuery(query).map((t) => [t.value, t.negative, t.raw])).toEqual(terms);
  });

  it('gives the positive tag values without one leading # in tags mode only', () => {
    expect([...filterTagSet('#act1 ##two -act3', 'tags')]).toEqual(['act1', '#two']);
    expect(filterTagSet('#act1', 'text').size).toBe(0);
  });
});

describe('visibleItemIndices', () => {
  const plain = {
    items: [
      card('a', 'First Draft of the scene'),
      card('b', 'Draft with NOTES'),
      card('c', 'Final', ['#act1', 'Place/Harbour']),
      card('d', 'Red door opens'),
      card('e', 'red, then door', ['act2']),
    ],
  };

  it.each<{ name: string; query: string; mode: FilterMode; visible: string[] }>([
    { name: 'empty query shows everything', query: '', mode: 'text', visible: ['a', 'b', 'c', 'd', 'e'] },
    { name: 'every positive term must match, ignoring case', query: 'draft scene', mode: 'text', visible: ['a'] },
    { name: 'a negative term takes cards out', query: 'draft -notes', mode: 'text', visible: ['a'] },
    { name: 'a quoted phrase matches only where it stands together', query: '"red door"', mode: 'text', visible: ['d'] },
    { name: 'separate words match apart', query: 'red door', mode: 'text', visible: ['d', 'e'] },
    { name: 'tags mode drops one leading # of the term', query: '#act', mode: 'tags', visible: ['c', 'e'] },
    { name: 'tags mode searches inside tag paths', query: 'harb', mode: 'tags', visible: ['c'] },
    { name: 'text mode searches for the # itself', query: '#act1', mode: 'text', visible: [] },
    { name: 'tags mode ignores card text', query: 'draft', mode: 'tags', visible: [] },
    { name: 'only a minus matches every card', query: ' - ', mode: 'tags', visible: ['a', 'b', 'c', 'd', 'e'] },
  ])('$name', ({ query, mode, visible }) => {
    expect(visibleItemIndices(plain, query, mode).map((i) => plain.items[i]!.id)).toEqual(visible);
  });

  const grouped = {
    items: [
      head('g', 'Chapter', ['act1']),
      member('g1', 'g', 'Opening', ['act1']),
      member('g2', 'g', 'Untagged middle'),
      member('g3', 'g', 'Spoiler', ['secret']),
      card('x', 'Loose', ['act2']),
      head('h', 'Other chapter'),
      member('h1', 'h', 'Hidden gem', ['act1', 'gem']),
      member('stray', 'g', 'Member away from its head', ['act1']),
    ],
  };

  it.each<{ name: string; query: string; collapsed?: Record<string, boolean>; visible: string[] }>([
    { name: 'a matching head shows every member no negative term takes out', query: 'act1 -secret', visible: ['g', 'g1', 'g2', 'h', 'h1'] },
    { name: 'a matching member brings its head', query: 'gem', visible: ['h', 'h1'] },
    { name: 'a collapsed group shows its head only', query: 'act1', collapsed: { g: true }, visible: ['g', 'h', 'h1'] },
    { name: 'negative terms alone do not pull in members', query: '-secret', visible: ['g', 'g1', 'g2', 'x', 'h', 'h1'] },
    { name: 'no match anywhere in a group hides it', query: 'act2', visible: ['x'] },
  ])('$name', ({ query, collapsed, visible }) => {
    expect(visibleItemIndices(grouped, query, 'tags', collapsed).map((i) => grouped.items[i]!.id)).toEqual(visible);
  });

  it('follows the collapsed flag of the head card itself', () => {
    const column = { items: [head('g', 'Group', [], { collapsed: true }), member('m', 'g', 'Inside')] };
    expect(visibleItemIndices(column, '', 'text')).toEqual([0]);
  });
});

describe('toggleTagInFilter', () => {
  it.each([
    { filter: 'act1', tag: 'act1', append: false, result: '', what: 'clicking the only term empties the filter' },
    { filter: 'act1', tag: 'act2', append: true, result: 'act1 act2', what: 'Shift adds the tag' },
    { filter: 'act1', tag: 'act2', append: false, result: 'act2', what: 'a plain click replaces the filter' },
    { filter: '#Act1 draft -notes', tag: 'act1', append: false, result: 'draft -notes', what: 'a term with "#" and other case names the tag too' },
    { filter: '-act1', tag: 'act1', append: true, result: '-act1 act1', what: 'a negative term does not name it' },
    { filter: 'x', tag: 'two words', append: true, result: 'x "two words"', what: 'white space is kept in one quoted term' },
    { filter: '', tag: '-dash', append: true, result: '"-dash"', what: 'a leading "-" is quoted, and append with no terms gives the tag alone' },
    { filter: '', tag: 'say "hi"', append: false, result: '"say \\"hi\\""', what: 'quotes inside are escaped as JSON' },
  ])('$what', ({ filter, tag, append, result }) => {
    expect(toggleTagInFilter(filter, tag, append)).toBe(result);
  });

  it('a tag written by it is read back as one term naming the tag', () => {
    const filter = toggleTagInFilter('', 'two words', false);
    expect(parseFilterQuery(filter).map((t) => t.value)).toEqual(['two words']);
    expect(toggleTagInFilter(filter, 'two words', false)).toBe('');
  });
});
