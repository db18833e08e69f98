import { describe, expect, it } from 'vitest';
import { rankEntries, scoreEntry, scoreWord, searchRecord, queryWords, type RankEntry } from './ranking';
import { command } from './testing';
import type { PaletteCommand } from './types';

const entry = (c: PaletteCommand, extra: Partial<RankEntry> = {}): RankEntry => ({ command: c, available: true, sectionLabel: 'Global', ...extra });
const record = (c: PaletteCommand, extra: Partial<RankEntry> = {}) => searchRecord(entry(c, extra));

const SAVE = command('saveNow', 'Save now', { section: 'document', keys: ['Ctrl+S'], description: 'Writes the document to its file at once.' });

describe('one query word against one command', () => {
  it.each([
    { word: 'save', score: 11, rule: 'the first title word starts with it' },
    { word: 'now', score: 10, rule: 'a later title word starts with it (no first-word bonus)' },
    { word: 'saveno', score: 8, rule: 'consecutive title words joined start with it' },
    { word: 'ctrl', score: 6, rule: 'a term word (the shown keys) starts with it' },
    { word: 'global', score: 6, rule: 'a term word (the section label) starts with it' },
    { word: 'ave', score: 4, rule: 'the title contains it' },
    { word: 'lobal', score: 2, rule: 'the terms contain it' },
    { word: 'writes', score: 1.5, rule: 'a description word starts with it' },
    { word: 'ocument', score: 1, rule: 'the description contains it' },
    { word: 'av', score: 0, rule: 'containment needs three characters' },
    { word: 'zebra', score: 0, rule: 'found nowhere' },
  ])('"$word" scores $score: $rule', ({ word, score }) => {
    expect(scoreWord(record(SAVE), word)).toBe(score);
  });

  it('reads ids as words: camel case and separators split', () => {
    const c = command('card.moveTo.abc', 'Elsewhere');
    expect(scoreWord(record(c), 'move')).toBe(6);
    expect(scoreWord(record(c), 'moveto')).toBe(5);
  });

  it('folds accents and case on both sides', () => {
    const c = command('x', 'Café Über');
    expect(scoreWord(record(c), 'uber')).toBe(10);
    expect(queryWords('  CAFÉ   über ')).toEqual(['cafe', 'uber']);
  });
});

describe('a whole query', () => {
  const options = { view: 'board' as const, recent: [] as string[] };

  it('adds the words and a share for short titles, and one point when available', () => {
    // 11 + 10 + 1 / (1 + 2 title words) + 1 for being available.
    expect(scoreEntry(entry(SAVE), ['save', 'now'], options)).toBeCloseTo(22 + 1 / 3);
    expect(scoreEntry(entry(SAVE, { available: false }), ['save', 'now'], options)).toBeCloseTo(21 + 1 / 3);
  });

  it('a word that matches nothing hides the command', () => {
    expect(scoreEntry(entry(SAVE), ['save', 'zebra'], options)).toBe(0);
  });

  it.each([
    { what: 'listed only for this view', extra: { views: ['board'] as const }, recent: [], boost: 2 },
    { what: 'listed for several views', extra: { views: ['board', 'read'] as const }, recent: [], boost: 0 },
    { what: 'the most recent', extra: {}, recent: ['saveNow'], boost: 2 },
    { what: 'fourth most recent', extra: {}, recent: ['a', 'b', 'c', 'saveNow'], boost: 2 * (1 - 3 / 8) },
  ])('boost when $what', ({ extra, recent, boost }) => {
    const plain = scoreEntry(entry(SAVE), ['save'], options);
    const boosted = scoreEntry(entry({ ...SAVE, ...extra }), ['save'], { view: 'board', recent });
    expect(boosted - plain).toBeCloseTo(boost);
  });

  it('a sub-command found by search loses half a point', () => {
    const plain = scoreEntry(entry(SAVE), ['save'], options);
    expect(scoreEntry(entry(SAVE, { fromSubMenu: true }), ['save'], options)).toBeCloseTo(plain - 0.5);
  });

  it('orders by score and keeps list order for equal scores; an empty query keeps every command', () => {
    const entries = [command('a', 'Archive focused card'), command('b', 'Save now'), command('c', 'Save as copy'), command('d', 'Zen')].map((c) => entry(c));
    expect(rankEntries(entries, 'save', options).map((e) => e.command.id)).toEqual(['b', 'c']);
    expect(rankEntries(entries, 'now', options).map((e) => e.command.id)).toEqual(['b']);
    expect(rankEntries(entries, 'qqq', options)).toEqual([]);
    expect(rankEntries(entries, '  ', options).map((e) => [e.command.id, e.score])).toEqual([['a', 1], ['b', 1], ['c', 1], ['d', 1]]);
  });
});
