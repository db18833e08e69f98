import fc from 'fast-check';
import { describe, expect, it } from 'vitest';
import type { Board, Card } from '../document';
import { randomDocument } from '../document/testArbitraries';
import { documentWindowReducer, initialDocumentWindowState } from '../document-state';
import { findMatches } from './matches';
import { buildFindPattern, matchRanges, type FindOptions } from './pattern';
import { planReplacement, positionAfterReplace } from './replace';

const PLAIN: FindOptions = { caseSensitive: false, wholeWord: false, regex: false };

function found(query: string, text: string, options: Partial<FindOptions> = {}): string[] {
  const p = buildFindPattern(query, { ...PLAIN, ...options });
  if (p.kind !== 'pattern') return [p.kind];
  return matchRanges(text, p.regex).map((r) => text.slice(r.start, r.end));
}

describe('the pattern', () => {
  it.each([
    { what: 'a literal point matches only a point', query: 'a.b', text: 'axb a.b', options: {}, matches: ['a.b'] },
    { what: 'every special character is literal', query: '(x)*[y]?$^{1}|\\+', text: 'a (x)*[y]?$^{1}|\\+ b', options: {}, matches: ['(x)*[y]?$^{1}|\\+'] },
    { what: 'case folds unless asked', query: 'Anna', text: 'anna ANNA', options: {}, matches: ['anna', 'ANNA'] },
    { what: 'case kept when asked', query: 'Anna', text: 'anna Anna', options: { caseSensitive: true }, matches: ['Anna'] },
    { what: 'whole word: not inside a longer word', query: 'art', text: 'start art party', options: { wholeWord: true }, matches: ['art'] },
    { what: 'whole word: not after an underscore', query: 'end', text: 'the_end end', options: { wholeWord: true }, matches: ['end'] },
    { what: 'whole word: before a sentence-ending point', query: 'end', text: 'The end.', options: { wholeWord: true }, matches: ['end'] },
    { what: 'whole word: a combining mark belongs to the word', query: 'cafe', text: 'cafe\u0301 cafe', options: { wholeWord: true }, matches: ['cafe'] },
    { what: 'regular expressions in their mode', query: 'a.b', text: 'axb a.b', options: { regex: true }, matches: ['axb', 'a.b'] },
    { what: 'an empty-matching pattern finds only its non-empty matches', query: 'x*', text: 'ab xx c x', options: { regex: true }, matches: ['xx', 'x'] },
    { what: 'an invalid pattern', query: '(unclosed', text: 'x', options: { regex: true }, matches: ['invalid'] },
    { what: 'an empty query gives no pattern', query: '', text: 'x', options: {}, matches: ['none'] },
    { what: 'Unicode property escapes in regex mode', query: '\\p{Lu}\\p{Ll}+', text: 'der Ärger', options: { regex: true, caseSensitive: true }, matches: ['Ärger'] },
  ])('$what', ({ query, text, options, matches }) => {
    expect(found(query, text, options)).toEqual(matches);
  });

  it('an empty match beside an astral character does not split it', () => {
    const p = buildFindPattern('(?:)', { ...PLAIN, regex: true });
    expect(p.kind === 'pattern' && matchRanges('😀a', p.regex)).toEqual([]);
  });
});

const card = (id: string, text: string, tags: string[] = []): Card => ({ id, text, tags, important: 0, dueDate: null, kind: 'card', groupId: null });
const boardOf = (columns: Card[][]): Board => ({
  id: 'b1',
  name: 'Plot',
  settings: {} as Board['settings'],
  columns: columns.map((items, i) => ({ id: `k${i}`, name: `C${i}`, isArchive: false, items, tint: null })),
});

describe('matches and replacements', () => {
  const boards = [boardOf([[card('c1', 'Anna meets anna', ['anna', 'draft'])], [card('c2', 'nothing here'), card('c3', 'ANNA', ['x-anna'])]])];
  const regex = (q: string) => (buildFindPattern(q, PLAIN) as { regex: RegExp }).regex;

  it('collects card text first, then each tag, card by card in board order', () => {
    expect(findMatches(boards, regex('anna')).map((m) => [m.itemId, m.kind, m.tagIndex ?? null, m.start])).toEqual([
      ['c1', 'text', null, 0],
      ['c1', 'text', null, 11],
      ['c1', 'tag', 0, 0],
      ['c3', 'text', null, 0],
      ['c3', 'tag', 0, 2],
    ]);
  });

  it('replaces all matches literally, and a tag emptied is removed', () => {
    const edits = planReplacement(boards, findMatches(boards, regex('anna')), '$1');
    expect(edits).toEqual([
      { itemId: 'c1', text: '$1 meets $1', tags: ['$1', 'draft'] },
      { itemId: 'c3', text: '$1', tags: ['x-$1'] },
    ]);
    const emptied = planReplacement(boards, findMatches(boards, regex('draft')), '');
    expect(emptied).toEqual([{ itemId: 'c1', text: 'Anna meets anna', tags: ['anna'] }]);
  });

  it('a stale match cancels the edit of its card only', () => {
    const matches = findMatches(boards, regex('anna'));
    const changed = [boardOf([[card('c1', 'Anna changed', ['anna', 'draft'])], [card('c2', 'nothing here'), card('c3', 'ANNA', ['x-anna'])]])];
    expect(planReplacement(changed, matches, 'B').map((e) => e.itemId)).toEqual(['c3']);
  });

  it('leaves out cards that the replacement does not change', () => {
    expect(planReplacement(boards, findMatches(boards, regex('ANNA')).filter((m) => m.itemId === 'c3' && m.kind === 'text'), 'ANNA')).toEqual([]);
  });

  it('after Replace one the position is the next match behind the replacement', () => {
    const before = findMatches(boards, regex('anna'));
    const replaced = before[0]!;
    const edits = planReplacement(boards, [replaced], 'annabel');
    const after = [boardOf([[card('c1', edits[0]!.text, ['anna', 'draft'])], boards[0]!.columns[1]!.items])];
    const next = findMatches(after, regex('anna'));
    // "annabel meets anna": the "anna" inside "annabel" is passed over.
    expect(next[positionAfterReplace(next, replaced, 'annabel')]).toMatchObject({ itemId: 'c1', kind: 'text', start: 14 });
  });
});

describe('replace all and undo', () => {
  const options = fc.record({ caseSensitive: fc.boolean(), wholeWord: fc.boolean(), regex: fc.boolean() });
  const query = fc.oneof(fc.constantFrom('a', 'e', 'the', '.', 'x*', '\\w+', '#', '[', 'An'), fc.string({ maxLength: 3 }));

  it('gives back the boards exactly', () => {
    fc.assert(
      fc.property(randomDocument(), query, options, fc.string({ maxLength: 4 }), (doc, q, o, replacement) => {
        const pattern = buildFindPattern(q, o);
        if (pattern.kind !== 'pattern') return;
        const start = { ...initialDocumentWindowState(), boards: doc.boards, settings: doc.settings };
        const edits = planReplacement(start.boards, findMatches(start.boards, pattern.regex), replacement);
        if (edits.length === 0) return;
        const replaced = documentWindowReducer(start, { type: 'REPLACE_CARD_CONTENT', edits, expectedBoards: start.boards });
        expect(replaced.undoStack.length).toBe(1);
        const undone = documentWindowReducer(replaced, { type: 'UNDO' });
        expect(undone.boards).toEqual(start.boards);
      }),
      { numRuns: 150 },
    );
  });
});
