import { describe, expect, it } from 'vitest';
import type { Board, Card, Column } from './model';
import { parseBoardDocument, readBoardDocument } from './readDocument';
import { serializeBoardDocument } from './writeDocument';

// Hand-edited files as people leave them, each beside the model it must read into. The
// expectations name only what differs from a bare card or column.
interface ExpectedCard extends Partial<Omit<Card, 'id' | 'groupId'>> {
  text: string;
  /** Position of the group card in the column. */
  group?: number;
}
interface ExpectedColumn extends Partial<Omit<Column, 'id' | 'items'>> {
  name: string;
  items: ExpectedCard[];
}
interface Expected {
  settings: Record<string, unknown>;
  fileOpen: boolean;
  unparsedFrontMatter?: string;
  unreadLines: { line: number; text: string }[];
  boards: { name: string; settings: Record<string, unknown>; columns: ExpectedColumn[] }[];
}

const files = import.meta.glob<string>('./fixtures/*.md', { query: '?raw', import: 'default', eager: true });
const expectations = import.meta.glob<Expected>('./fixtures/*.expected.json', { import: 'default', eager: true });

const corpus = Object.entries(files).map(([path, text]) => {
  const name = path.replace('./fixtures/', '').replace(/\.md$/, '');
  // Checked below: a file without its expectation fails the corpus.
  return { name, text, expected: expectations[`./fixtures/${name}.expected.json`] as Expected };
});

function cardShape(card: Card, items: readonly Card[]) {
  const { id: _id, groupId, ...rest } = card;
  const group = groupId === null ? null : items.findIndex((other) => other.id === groupId);
  return { ...rest, group };
}

function columnShape({ id: _id, items, ...column }: Column) {
  return { ...column, items: items.map((card) => cardShape(card, items)) };
}

function expectedColumn({ items, ...column }: ExpectedColumn) {
  return {
    isArchive: false,
    tint: null,
    ...column,
    items: items.map((card) => ({ important: 0, dueDate: null, tags: [], kind: 'card', group: null, ...card })),
  };
}

const shapes = (boards: readonly Board[]) => boards.map((b) => ({ name: b.name, columns: b.columns.map(columnShape) }));

describe('hand-edited files', () => {
  it('has an expectation for every file', () => {
    expect(corpus.length).toBeGreaterThan(0);
    for (const entry of corpus) expect(entry.expected, entry.name).toBeDefined();
  });

  it.each(corpus)('$name reads into its model', ({ text, expected }) => {
    const result = readBoardDocument(text);
    const { document } = result;
    expect(document.settings).toMatchObject(expected.settings);
    expect(document.fileOpen).toBe(expected.fileOpen);
    expect(result.unreadLines).toEqual(expected.unreadLines);
    expect(result.unparsedFrontMatter).toBe(expected.unparsedFrontMatter ?? null);
    expect(document.boards.map((b) => b.name)).toEqual(expected.boards.map((b) => b.name));
    document.boards.forEach((board, i) => {
      const want = expected.boards[i]!;
      expect(board.settings).toMatchObject(want.settings);
      expect(board.columns.map(columnShape)).toEqual(want.columns.map(expectedColumn));
    });
  });

  it.each(corpus)('$name is written so that it reads back the same and settles', ({ text }) => {
    const first = parseBoardDocument(text);
    const written = serializeBoardDocument(first.boards, first.settings, first.fileOpen);
    const again = parseBoardDocument(written);
    expect(shapes(again.boards)).toEqual(shapes(first.boards));
    expect(again.boards.map((b) => b.settings)).toEqual(first.boards.map((b) => b.settings));
    expect(again.settings).toEqual(first.settings);
    expect(serializeBoardDocument(again.boards, again.settings, again.fileOpen)).toBe(written);
  });
});
