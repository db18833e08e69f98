import { describe, expect, it } from 'vitest';
import { documentFrom } from '../editing/testDocuments';
import { countDocument } from './aggregate';
import { countCard } from './countCard';
import { formatCounts, resolveCardCountMode, resolveColumnCountMode, resolveColumnCountScope, showsColumnTotal } from './modes';
import { readingMinutes } from './readerStatsProtocol';
import { filterVisibleItems } from './visibleItems';

const doc = documentFrom(
  [
    '---',
    'count_stats:',
    '  card_count_mode: true',
    '  card_count_scope: " Column "',
    '---',
    '# Plot',
    '',
    '## Drafts ::no_count_view',
    '',
    '* one two',
    '* three ::count_view',
    '',
    '## Scenes',
    '',
    '* four five',
    '* six ::count_view',
    '',
  ].join('\n'),
);
const board = doc.boards[0]!;
const [drafts, scenes] = board.columns as [typeof board.columns[0], typeof board.columns[0]];
const stats = doc.settings.countStats;

describe('count settings and modes', () => {
  it('reads a true mode as both and trims and lower-cases text values', () => {
    expect(stats).toMatchObject({ cardCountMode: 'both', cardCountScope: 'column' });
  });

  it.each([
    { name: 'a column marked no_count_view shows nothing', column: drafts, card: 0, columnMode: 'off', cardMode: 'off' },
    { name: 'a card marked count_view in such a column shows both', column: drafts, card: 1, columnMode: 'off', cardMode: 'both' },
    { name: 'an unmarked card under the column scope shows nothing', column: scenes, card: 0, columnMode: 'both', cardMode: 'off' },
    { name: 'a count_view card shows counts under the column scope', column: scenes, card: 1, columnMode: 'both', cardMode: 'both' },
  ])('$name', ({ column, card, columnMode, cardMode }) => {
    const mode = resolveColumnCountMode(stats, board, column);
    expect(mode).toBe(columnMode);
    expect(resolveCardCountMode(mode, column.items[card]!, resolveColumnCountScope(stats, board, column))).toBe(cardMode);
  });

  it.each([
    { name: 'mode off, card count_view', columnMode: 'off', countView: true, scope: 'cards', expected: 'both' },
    { name: 'mode words, card count_view', columnMode: 'words', countView: true, scope: 'column', expected: 'words' },
    { name: 'card no_count_view', columnMode: 'both', countView: false, scope: 'both', expected: 'off' },
    { name: 'unmarked card under the cards scope', columnMode: 'chars', countView: undefined, scope: 'cards', expected: 'chars' },
  ] as const)('card mode: $name', ({ columnMode, countView, scope, expected }) => {
    expect(resolveCardCountMode(columnMode, { countView }, scope)).toBe(expected);
  });

  it('shows a column total for the column and both scopes only', () => {
    expect(['column', 'cards', 'both'].map((s) => showsColumnTotal(s as 'column'))).toEqual([true, false, true]);
  });

  it('formats the chosen parts with their labels', () => {
    const counts = { words: 1200, chars: 6400 };
    expect(formatCounts(counts, 'both')).toBe('w 1200 · c 6400');
    expect(formatCounts(counts, 'chars', { words: 'W', chars: 'C' })).toBe('C 6400');
    expect(formatCounts(counts, 'off')).toBe('');
  });
});

describe('filterVisibleItems', () => {
  const grouped = documentFrom(
    ['# B', '', '## C', '', '* Intro ::group #act', '    * Part one #act', '    * Part two #cut', '* Loose', '* Other ::group', '    * Match #act', ''].join('\n'),
  ).boards[0]!.columns[0]!;
  const texts = (filter: string, mode: 'text' | 'tags') => filterVisibleItems(grouped, filter, mode).map((c) => c.text.trim());

  it('has the group shape this test needs', () => {
    expect(grouped.items.map((c) => c.kind)).toEqual(['group', 'card', 'card', 'card', 'group', 'card']);
  });

  it.each([
    { name: 'no filter counts everything', filter: '', mode: 'text', expected: ['Intro', 'Part one', 'Part two', 'Loose', 'Other', 'Match'] },
    { name: 'a matching head brings all its members, even those a negative term hides', filter: 'act -cut', mode: 'tags', expected: ['Intro', 'Part one', 'Part two', 'Other', 'Match'] },
    { name: 'a head that does not match comes with its matching members', filter: 'match', mode: 'text', expected: ['Other', 'Match'] },
    { name: 'a negative term alone leaves out the cards it matches', filter: '-loose', mode: 'text', expected: ['Intro', 'Part one', 'Part two', 'Other', 'Match'] },
  ] as const)('$name', ({ filter, mode, expected }) => {
    expect(texts(filter, mode)).toEqual(expected);
  });
});

describe('instances', () => {
  const withInstance = documentFrom(['# B', '', '## C', '', '* Source words here ::id:mk-src1', '* Before ![](#^mk-src1) after', '* Elsewhere ![](other.md#^mk-x1)', ''].join('\n'));
  const b = withInstance.boards[0]!;
  const c = b.columns[0]!;
  const options = (includeInstances: boolean) => ({ includeInstances, boards: withInstance.boards, documentPath: '/docs/novel.md' });

  it('counts an embedded card of this document where it appears, and nothing of another file', () => {
    const texts = c.items.map((card) => card.text);
    expect(texts[0]).toContain('Source');
    expect(countCard(c.items[1]!, c, b, options(true)).words).toBe(5);
    expect(countCard(c.items[1]!, c, b, options(false)).words).toBe(2);
    expect(countCard(c.items[2]!, c, b, options(true)).words).toBe(1);
  });

  it('sums the document', () => {
    expect(countDocument(withInstance.boards, options(false)).words).toBe(6);
  });
});

describe('reading minutes', () => {
  it.each([
    [0, 0],
    [99, 1],
    [199, 1],
    [300, 2],
    [500, 3],
  ])('%i words read in %i minutes', (words, minutes) => {
    expect(readingMinutes(words)).toBe(minutes);
  });
});
