import { describe, expect, it } from 'vitest';
import { documentFrom } from '../editing/testDocuments';
import { answerReaderStats } from './readerStats';

const doc = documentFrom(['# B', '', '## C', '', '* **Hello** _world_', '* ```', '  code', '  ```', ''].join('\n'));
const board = doc.boards[0]!;
const column = board.columns[0]!;
const context = { documentHandle: null, settings: { cardSyntax: 'markdown', countStats: {} }, boards: doc.boards };
const entry = (i: number, compiled = false) => ({ entity: { item: column.items[i]!, column, board }, text: column.items[i]!.text, compiled });

describe('reader statistics', () => {
  it('adds the entries and gives reading minutes', () => {
    expect(answerReaderStats([context, [entry(0), entry(1)]])).toEqual({ value: { words: 2, chars: 11, readingMinutes: 1 } });
  });

  it('answers the same counts from its memo when nothing changed', () => {
    const first = answerReaderStats([context, [entry(0)]]);
    expect(answerReaderStats([context, [entry(0)]])).toEqual(first);
  });

  it.each([
    { name: 'not a pair', message: { boards: [] } },
    { name: 'entries not a list', message: [context, 'x'] },
    { name: 'an entry without its entity', message: [context, [{ text: 'a' }]] },
    { name: 'nothing', message: null },
  ])('answers null for $name', ({ message }) => {
    expect(answerReaderStats(message)).toEqual({ value: null });
  });
});
