import fc from 'fast-check';
import { describe, expect, it } from 'vitest';
import type { Board, Card } from './model';
import { parseBoardDocument } from './readDocument';
import { documentSettings, handEditedFile, looseItems, randomDocument } from './testArbitraries';
import { makeBoard, makeColumn } from './testCards';
import { serializeBoardDocument } from './writeDocument';

// Each property runs a fixed number of cases; a loaded machine may take a while over them.
const PROPERTY_TIMEOUT = 30_000;

/** A card without its runtime ids: the group link becomes the position of the group card. */
function cardShape(card: Card, items: readonly Card[]) {
  const { id: _id, groupId, ...rest } = card;
  return { ...rest, group: groupId === null ? null : items.findIndex((other) => other.id === groupId) };
}

function boardShapes(boards: readonly Board[]) {
  return boards.map(({ id: _id, columns, ...board }) => ({
    ...board,
    columns: columns.map(({ id: _columnId, items, ...column }) => ({
      ...column,
      items: items.map((card) => cardShape(card, items)),
    })),
  }));
}

describe('documents written and read again', () => {
  // Some reads leave a text that reads otherwise the next time. Here a block comment glued to a
  // tag becomes part of the tag, so the comment no longer hides the line after it: that line is
  // text in the first read and, once saved, the focus token in the next. No written form keeps
  // such a text yet; this passes once one does.
  it.fails('a comment glued to a tag leaves the lines after it as text through a save', () => {
    const first = parseBoardDocument('# B\n\n## C\n\n* ::#tag/*into\n  ::focus “\n');
    const card = first.boards[0]!.columns[0]!.items[0]!;
    expect(card.text).toBe('::focus “');
    const again = parseBoardDocument(serializeBoardDocument(first.boards, first.settings, first.fileOpen));
    expect(again.boards[0]!.columns[0]!.items[0]!.text).toBe('::focus “');
  });

  it('read back into the same boards, columns, cards, tokens and settings', () => {
    fc.assert(
      fc.property(randomDocument(), ({ boards, settings, fileOpen }) => {
        const read = parseBoardDocument(serializeBoardDocument(boards, settings, fileOpen));
        expect(boardShapes(read.boards)).toEqual(boardShapes(boards));
        expect(read.settings).toEqual(settings);
        expect(read.fileOpen).toBe(fileOpen);
      }),
      { numRuns: 60 },
    );
  }, PROPERTY_TIMEOUT);

  it('write the same text again from what was read', () => {
    fc.assert(
      fc.property(randomDocument(), ({ boards, settings, fileOpen }) => {
        const text = serializeBoardDocument(boards, settings, fileOpen);
        const read = parseBoardDocument(text);
        expect(serializeBoardDocument(read.boards, read.settings, read.fileOpen)).toBe(text);
      }),
      { numRuns: 40 },
    );
  }, PROPERTY_TIMEOUT);

  it('settle after one write when the file was edited by hand', () => {
    fc.assert(
      fc.property(handEditedFile, (file) => {
        const first = parseBoardDocument(file);
        const text = serializeBoardDocument(first.boards, first.settings, first.fileOpen);
        const again = parseBoardDocument(text);
        expect(serializeBoardDocument(again.boards, again.settings, again.fileOpen)).toBe(text);
      }),
      { numRuns: 150 },
    );
  }, PROPERTY_TIMEOUT);

  it('keep every card, in order, whatever its group link says', () => {
    const items = documentSettings.chain((settings) => fc.tuple(fc.constant(settings), looseItems(settings)));
    fc.assert(
      fc.property(items, ([settings, cards]) => {
        const text = serializeBoardDocument([makeBoard('B', [makeColumn('C', cards)])], settings);
        const read = parseBoardDocument(text).boards[0]!.columns[0]!.items;
        expect(read.map((card) => card.text)).toEqual(cards.map((card) => card.text));
      }),
      { numRuns: 100 },
    );
  }, PROPERTY_TIMEOUT);
});
