import { beforeEach, describe, expect, it } from 'vitest';
import { parseBoardDocument, type BoardDocument } from '../document';
import { pathHandle } from '../document-handle';
import { applyDocumentAction, type DocumentEditAction } from '../editing';
import { batchEditCards, clipboardCardsFor, copySelectedCards, cutSelectedCards, pasteCardsAction } from './cardActions';

const MARKDOWN = `# Plot

## Todo

* one ::id:mk-one
* two
* ::group Act
    * member

## Done

* done

## Archive
`;

function windowFor(path: string, document: BoardDocument = parseBoardDocument(MARKDOWN)) {
  return { boards: document.boards, readOnly: false, fileConflict: null, documentHandle: pathHandle(path), document };
}

function apply(document: BoardDocument, action: DocumentEditAction | null): BoardDocument {
  expect(action).not.toBeNull();
  const result = applyDocumentAction(document, action!);
  expect(result.applied).toBe(true);
  return result.document;
}

const texts = (doc: BoardDocument, column: number) => doc.boards[0]!.columns[column]!.items.map((c) => c.text);

beforeEach(() => localStorage.clear());

describe('cut and paste of cards', () => {
  it('moves cut cards to another column of the same document with their ids', () => {
    const w = windowFor('/d/a.md');
    const [one, two] = w.boards[0]!.columns[0]!.items;
    const cut = cutSelectedCards(w, 0, [one!.id, two!.id]);
    let doc = apply(w.document, cut);
    expect(texts(doc, 0)).toEqual(['Act', 'member']);
    const after = windowFor('/d/a.md', doc);
    doc = apply(doc, pasteCardsAction(after, { boardIndex: 0, columnIndex: 1, itemIndex: 0 }, clipboardCardsFor(after)));
    const pasted = doc.boards[0]!.columns[1]!.items;
    expect(pasted.map((c) => [c.id, c.text, c.linkId])).toEqual([
      [one!.id, 'one', 'mk-one'],
      [two!.id, 'two', undefined],
      [expect.any(String), 'done', undefined],
    ]);
  });

  it('gives copies new ids, and a cut pasted into another document too', () => {
    const w = windowFor('/d/a.md');
    const one = w.boards[0]!.columns[0]!.items[0]!;
    expect(copySelectedCards(w, 0, [one.id])).toBe(true);
    const copied = apply(w.document, pasteCardsAction(w, { boardIndex: 0, columnIndex: 1, itemIndex: 0 }, clipboardCardsFor(w)));
    expect(copied.boards[0]!.columns[1]!.items[0]!.id).not.toBe(one.id);

    apply(w.document, cutSelectedCards(w, 0, [one.id]));
    const other = windowFor('/d/b.md');
    const pasted = clipboardCardsFor(other);
    expect(pasted.keepsIds).toBe(false);
    expect(pasted.cards[0]!.id).not.toBe(one.id);
  });

  it('cuts a group with its members in one step, from the end', () => {
    const w = windowFor('/d/a.md');
    const items = w.boards[0]!.columns[0]!.items;
    const cut = cutSelectedCards(w, 0, [items[0]!.id, items[2]!.id, items[3]!.id]);
    expect(cut?.actions).toEqual([
      { type: 'DELETE_ITEM', boardIndex: 0, columnIndex: 0, itemIndex: 2 },
      { type: 'DELETE_ITEM', boardIndex: 0, columnIndex: 0, itemIndex: 0 },
    ]);
    expect(cut?.expectedBoards).toBe(w.boards);
  });

  it.each([
    { name: 'read-only', change: { readOnly: true } },
    { name: 'in conflict', change: { fileConflict: { kind: 'save-conflict' as const } } },
  ])('cuts nothing while $name, and leaves the clipboard alone', ({ change }) => {
    const w = { ...windowFor('/d/a.md'), ...change };
    expect(cutSelectedCards(w, 0, [w.boards[0]!.columns[0]!.items[0]!.id])).toBeNull();
    expect(localStorage.length).toBe(0);
  });
});

describe('batch property edits', () => {
  it('edits every listed card and carries its collapse flags', () => {
    const w = windowFor('/d/a.md');
    const items = w.boards[0]!.columns[0]!.items;
    const action = batchEditCards(w, 0, [items[2]!.id, w.boards[0]!.columns[1]!.items[0]!.id], { tint: 'blue' });
    expect(action?.edits).toEqual([
      { columnIndex: 0, itemIndex: 2, item: { collapsed: undefined, contentCollapsed: undefined, tint: 'blue' } },
      { columnIndex: 1, itemIndex: 0, item: { collapsed: undefined, contentCollapsed: undefined, tint: 'blue' } },
    ]);
    const doc = apply(w.document, action);
    expect(doc.boards[0]!.columns[0]!.items[2]).toMatchObject({ kind: 'group', tint: 'blue' });
  });

  it('is refused in conflict', () => {
    const w = { ...windowFor('/d/a.md'), fileConflict: { kind: 'external-change' as const } };
    expect(batchEditCards(w, 0, [w.boards[0]!.columns[0]!.items[0]!.id], { tint: 'red' })).toBeNull();
  });
});
