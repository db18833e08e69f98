import { describe, expect, it } from 'vitest';
import { parseCardText } from './cardText';
import { createDefaultDocumentSettings } from './documentSettingsModel';
import type { Card } from './model';
import { parseBoardDocument } from './readDocument';
import { makeBoard, makeCard, makeColumn, withoutIds } from './testCards';
import { serializeBoardDocument } from './writeDocument';

/** Texts a writer might type; each is first read once, as the editor's result would be. */
const trickyTexts = [
  { name: 'empty', text: '' },
  { name: 'plain', text: 'A quiet room.' },
  { name: 'non-ASCII', text: 'Ünïcödé — “quotes” «guillemets» 日本語 😀 \u200b' },
  { name: 'headings inside the card', text: '# Heading\n## Looks like a column\n### Deeper\n* bullet\n- dash' },
  { name: 'nested list', text: 'List:\n  * one\n    * two\n\t* tab' },
  { name: 'inner blank lines', text: 'Before\n\n\n\nAfter' },
  { name: 'leading blank line and spaces', text: '\n   indented start\n\tand a tab' },
  { name: 'trailing spaces inside', text: 'hard break  \nnext line' },
  { name: 'fenced code with tokens', text: 'Code:\n```js\n::red #tag !!\n* item\n```' },
  { name: 'unclosed fence', text: 'Code:\n~~~\n::red', tokensFirst: true },
  { name: 'line comment with a token', text: 'Plan // ::!! later\nmore' },
  { name: 'unclosed block comment', text: 'Idea /* still open\n::blue inside', tokensFirst: true },
  { name: 'unknown tokens', text: 'Keep ::sparkle and ::id:nope\n::Group' },
  { name: 'links', text: 'See [site](https://example.com/a) and ![[img.png]]' },
  { name: 'trailing-looking words', text: 'Loves #rust' },
  { name: 'exclamation', text: 'What a day !' },
  { name: 'date at the end', text: 'Deadline 2024-05-01' },
  { name: 'tag on the first line', text: 'Title #draft\nbody' },
  { name: 'quotes and backslashes', text: 'He said "a \\" b" and \'single\' \\// x' },
  { name: 'dollar line', text: '$ code line // not a comment\nnext' },
];

const metadataSets: { name: string; fields: Partial<Card> }[] = [
  { name: 'no metadata', fields: {} },
  { name: 'tint and tags', fields: { tint: 'purple', tags: ['people/"Anna Maria"', 'x'] } },
  {
    name: 'everything',
    fields: {
      important: 3,
      dueDate: '2025-12-31T23:59:00',
      blur: 'leitner',
      contentCollapsed: true,
      countView: true,
      play: false,
      comment: 'multi\nline “comment” // with /* markers',
      lineComments: { 0: 'first', 4: 'fifth' },
      syntax: 'raw',
      linkId: 'mk-abc-1',
    },
  },
  { name: 'gap before tokens', fields: { important: 1, metadataGap: true } },
];

function canonical(text: string): string {
  return parseCardText(text).text;
}

function roundTrip(cards: Card[]): Card[] {
  const settings = createDefaultDocumentSettings();
  const text = serializeBoardDocument([makeBoard('B', [makeColumn('C', cards)])], settings);
  return parseBoardDocument(text).boards[0]!.columns[0]!.items;
}

const tokenFields = ['important', 'dueDate', 'tint', 'blur', 'contentCollapsed', 'countView', 'play', 'comment', 'lineComments', 'syntax', 'linkId'] as const;

/** What the written card reads back as: a gap is kept only where the normal form can show it. */
function expected(card: Card, tokensFirst = false): Card {
  const copy = { ...card };
  const hasTokens = copy.tags.length > 0 || tokenFields.some((k) => copy[k] !== undefined && copy[k] !== null && copy[k] !== 0);
  // A gap needs text and tokens; without them there is nothing to keep apart.
  if (!hasTokens || copy.text === '' || tokensFirst) delete copy.metadataGap;
  return copy;
}

describe('a written document reads back into the same model', () => {
  const cases = trickyTexts.flatMap((t) =>
    metadataSets.map((m) => ({ name: `${t.name}, ${m.name}`, text: t.text, fields: m.fields, tokensFirst: t.tokensFirst === true })),
  );

  it.each(cases)('$name', ({ text, fields, tokensFirst }) => {
    const card = makeCard({ text: canonical(text), ...fields });
    const [read] = roundTrip([card]);
    expect(withoutIds(read!)).toEqual(withoutIds(expected(card, tokensFirst)));
  });

  it.each(trickyTexts)('as a group with a member: $name', ({ text }) => {
    const group = makeCard({ text: canonical(text), kind: 'group', collapsed: true, tint: 'red' });
    const member = makeCard({ text: canonical(text), groupId: group.id, tags: ['m'] });
    const read = roundTrip([group, member]);
    const groupText = canonical(text).replace(/^( {2}|\t)\* /gm, '$1- ');
    expect(read.map(withoutIds)).toEqual([
      withoutIds({ ...group, text: groupText }),
      withoutIds(member),
    ]);
  });

  it('is stable: writing what was read gives the same text again', () => {
    const cards = trickyTexts.map((t, i) => makeCard({ text: canonical(t.text), ...metadataSets[i % metadataSets.length]!.fields }));
    const first = serializeBoardDocument([makeBoard('B', [makeColumn('C', cards)])], createDefaultDocumentSettings());
    const once = parseBoardDocument(first);
    const second = serializeBoardDocument(once.boards, once.settings);
    const twice = parseBoardDocument(second);
    expect(serializeBoardDocument(twice.boards, twice.settings)).toBe(second);
  });

  it('never loses a word of text typed into a card', () => {
    for (const { text } of trickyTexts) {
      const [read] = roundTrip([makeCard({ text: text + '\nlast #end !' })]);
      const readBack = [read!.text, ...read!.tags].join(' ');
      for (const word of (text + ' last end').split(/\s+/).filter((w) => /[\p{L}\p{N}]/u.test(w))) {
        expect(readBack).toContain(word.replace(/^#/, ''));
      }
    }
  });

  it('keeps a card with very long runs of blanks and brackets', () => {
    const text = `start${' '.repeat(100_000)}middle\n${'\t'.repeat(50_000)}x\n${'['.repeat(2_000)} end`;
    const [read] = roundTrip([makeCard({ text, tint: 'red' })]);
    expect(read!.text).toBe(text);
    expect(read!.tint).toBe('red');
  });

  it('keeps a huge document whole', () => {
    const card = (b: number, c: number, i: number) =>
      makeCard({
        text: canonical(`${trickyTexts[(b + c + i) % trickyTexts.length]!.text}\nCard ${b}.${c}.${i}`),
        ...metadataSets[i % metadataSets.length]!.fields,
      });
    const column = (b: number, c: number) =>
      makeColumn(`Col ${c}`, Array.from({ length: 60 }, (_, i) => card(b, c, i)));
    const boards = Array.from({ length: 8 }, (_, b) =>
      makeBoard(`Board ${b} — ß`, Array.from({ length: 6 }, (_, c) => column(b, c))),
    );
    const written = parseBoardDocument(serializeBoardDocument(boards, createDefaultDocumentSettings()));
    const text = serializeBoardDocument(written.boards, written.settings);
    const doc = parseBoardDocument(text.replace(/\n/g, '\r\n'));
    expect(doc.boards).toHaveLength(8);
    const items = doc.boards.flatMap((b) => b.columns.flatMap((c) => c.items));
    expect(items).toHaveLength(8 * 6 * 60);
    expect(items.map(withoutIds)).toEqual(written.boards.flatMap((b) => b.columns.flatMap((c) => c.items)).map(withoutIds));
    expect(serializeBoardDocument(doc.boards, doc.settings)).toBe(text);
  });
});
