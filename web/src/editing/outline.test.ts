import { describe, expect, it } from 'vitest';
import type { BoardDocument } from '../document';
import type { OutlineEntry, OutlineMoveRequest } from './actions';
import { canPlaceOutline } from './outlineMove';
import { recomputeDocumentSelection } from './selection';
import { apply, applyAll, columnNames, documentFrom, texts } from './testDocuments';

const MD = `---
boards:
  One:
    archive_column: Archive
    export_columns:
      Ideas: false
  Two:
    archive_column: Archive
---

# One

## Ideas

* alpha
* ::group Market
    * stall
    * thief
* omega

## Done

* done one

## Archive

# Two

## Draft

* rain ![[a.png]]
* ::group Storm
    * thunder

## ideas

## Archive

# Three

## Plot

## Archive
`;

function entries(doc: BoardDocument) {
  const board = (b: number): OutlineEntry => ({ kind: 'board', boardId: doc.boards[b]!.id });
  const column = (b: number, c: number): OutlineEntry => ({ kind: 'column', boardId: doc.boards[b]!.id, columnId: doc.boards[b]!.columns[c]!.id });
  const card = (b: number, c: number, i: number): OutlineEntry => {
    const item = doc.boards[b]!.columns[c]!.items[i]!;
    return { kind: item.kind === 'group' ? 'group' : 'card', boardId: doc.boards[b]!.id, columnId: doc.boards[b]!.columns[c]!.id, itemId: item.id };
  };
  return { board, column, card };
}

function move(doc: BoardDocument, request: OutlineMoveRequest) {
  return apply(doc, { type: 'MOVE_OUTLINE', request, expectedBoards: doc.boards, expectedSettings: doc.settings });
}

describe('outline moves are refused for a reason', () => {
  const doc = documentFrom(MD);
  const { board, column, card } = entries(doc);
  const missing: OutlineEntry = { kind: 'card', boardId: doc.boards[0]!.id, columnId: doc.boards[0]!.columns[0]!.id, itemId: 'gone' };
  it.each([
    { name: 'a board placed inside a board', request: { sources: [board(0)], target: board(1), placement: 'inside' }, reason: 'invalid' },
    { name: 'a board relative to itself', request: { sources: [board(0)], target: board(0), placement: 'after' }, reason: 'invalid' },
    { name: 'two boards at once', request: { sources: [board(0), board(1)], target: board(2), placement: 'after' }, reason: 'invalid' },
    { name: 'sources of two kinds', request: { sources: [board(0), column(0, 0)], target: board(2), placement: 'after' }, reason: 'invalid' },
    { name: 'the archive column', request: { sources: [column(0, 2)], target: column(0, 0), placement: 'before' }, reason: 'invalid' },
    { name: 'a column behind the archive', request: { sources: [column(0, 0)], target: column(0, 2), placement: 'after' }, reason: 'invalid' },
    { name: 'a column relative to itself', request: { sources: [column(0, 0)], target: column(0, 0), placement: 'before' }, reason: 'invalid' },
    { name: 'a group into a group', request: { sources: [card(0, 0, 1)], target: card(0, 0, 1), placement: 'inside' }, reason: 'invalid' },
    { name: 'a group next to a member', request: { sources: [card(1, 0, 1)], target: card(0, 0, 2), placement: 'before' }, reason: 'invalid' },
    { name: 'a card next to its own member', request: { sources: [card(0, 0, 1)], target: card(0, 0, 3), placement: 'after' }, reason: 'invalid' },
    { name: 'a card inside a plain card', request: { sources: [card(0, 0, 0)], target: card(0, 0, 4), placement: 'inside' }, reason: 'invalid' },
    { name: 'a source that no longer exists', request: { sources: [missing], target: column(0, 1), placement: 'inside' }, reason: 'changed' },
    { name: 'a target that no longer exists', request: { sources: [card(0, 0, 0)], target: missing, placement: 'before' }, reason: 'changed' },
    { name: 'a column whose name the target board has, in any case', request: { sources: [column(0, 0)], target: board(1), placement: 'inside' }, reason: 'columnName' },
  ] as const)('$name: $reason', ({ request, reason }) => {
    const result = move(doc, request as unknown as OutlineMoveRequest);
    expect(result).toMatchObject({ applied: false, reason });
    expect(canPlaceOutline(doc.boards, request.sources as unknown as OutlineEntry[], request.target, request.placement)).toBe(false);
  });

  it('refuses a request made on boards that have changed since: changed', () => {
    const stale = doc.boards;
    const edited = applyAll(doc, [{ type: 'ADD_ITEM', boardIndex: 0, columnIndex: 1, text: 'new' }]);
    const request: OutlineMoveRequest = { sources: [card(0, 0, 0)], target: column(0, 1), placement: 'inside' };
    expect(apply(edited, { type: 'MOVE_OUTLINE', request, expectedBoards: stale, expectedSettings: doc.settings })).toMatchObject({ applied: false, reason: 'changed' });
  });
});

describe('outline moves', () => {
  it('moves a card before a member, into that group', () => {
    const doc = documentFrom(MD);
    const { card } = entries(doc);
    const result = move(doc, { sources: [card(0, 1, 0)], target: card(0, 0, 3), placement: 'before' });
    expect(texts(result.document.boards[0], 0)).toEqual(['alpha', 'Market', '>stall', '>done one', '>thief', 'omega']);
    expect(result.focus).toEqual({ boardIndex: 0, columnIndex: 0, itemIndex: 3 });
  });

  it('moves a card after the last member, out of the group', () => {
    const doc = documentFrom(MD);
    const { card } = entries(doc);
    const next = move(doc, { sources: [card(0, 1, 0)], target: card(0, 0, 3), placement: 'after' }).document;
    expect(texts(next.boards[0], 0)).toEqual(['alpha', 'Market', '>stall', '>thief', 'done one', 'omega']);
  });

  it('moves cards to another board with their media and their column syntax kept', () => {
    const doc = applyAll(documentFrom(MD), [{ type: 'UPDATE_BOARD_SETTINGS', boardIndex: 1, settings: { cardSyntaxColumns: { Draft: 'fountain' } } }]);
    const { card, column } = entries(doc);
    const next = move(doc, { sources: [card(1, 0, 0)], target: column(2, 0), placement: 'inside' }).document;
    expect(next.boards[2]!.columns[0]!.items[0]).toMatchObject({ text: 'rain ![[./boards/board-two/a.png]]', syntax: 'fountain' });
  });

  it('moves a group into a column with its members', () => {
    const doc = documentFrom(MD);
    const { card, column } = entries(doc);
    const next = move(doc, { sources: [card(0, 0, 1)], target: column(0, 1), placement: 'inside' }).document;
    expect(texts(next.boards[0], 1)).toEqual(['done one', 'Market', '>stall', '>thief']);
  });

  it('moves a column to another board with its settings entries, before the archive', () => {
    const doc = documentFrom(MD);
    const { column } = entries(doc);
    const next = move(doc, { sources: [column(0, 0)], target: { kind: 'board', boardId: doc.boards[2]!.id }, placement: 'inside' }).document;
    expect(columnNames(next.boards[2])).toEqual(['Plot', 'Ideas', '[Archive]']);
    expect({ ...next.boards[2]!.settings.exportColumns }).toEqual({ Ideas: false });
    expect({ ...next.boards[0]!.settings.exportColumns }).toEqual({});
  });

  it('moves a board after another board', () => {
    const doc = documentFrom(MD);
    const { board } = entries(doc);
    expect(move(doc, { sources: [board(0)], target: board(2), placement: 'after' }).document.boards.map((b) => b.name)).toEqual(['Two', 'Three', 'One']);
  });

  it('deletes card blocks and columns from the last to the first, never the archive', () => {
    const doc = documentFrom(MD);
    const { card, column } = entries(doc);
    const del = (sources: OutlineEntry[]) => apply(doc, { type: 'DELETE_OUTLINE', sources, expectedBoards: doc.boards, expectedSettings: doc.settings });
    expect(texts(del([card(0, 0, 0), card(0, 0, 1)]).document.boards[0], 0)).toEqual(['omega']);
    expect(columnNames(del([column(0, 0), column(0, 1)]).document.boards[0])).toEqual(['[Archive]']);
    expect(del([column(0, 2)])).toMatchObject({ applied: false, reason: 'invalid' });
  });
});

describe('outline keyboard', () => {
  const key = (doc: BoardDocument, sources: OutlineEntry[], direction: 'up' | 'down' | 'left' | 'right', duplicate = false) =>
    apply(doc, { type: 'OUTLINE_KEYBOARD', request: { sources, direction, duplicate }, expectedBoards: doc.boards, expectedSettings: doc.settings });

  it('moves a card right from the last work column into the first one', () => {
    const doc = documentFrom(MD);
    const result = key(doc, [entries(doc).card(0, 1, 0)], 'right');
    expect(texts(result.document.boards[0], 0)[0]).toBe('done one');
    expect(result.focus).toEqual({ boardIndex: 0, columnIndex: 0, itemIndex: 0 });
  });

  it.each([
    { name: 'a first member up steps out before its group', item: 2, direction: 'up', expected: ['alpha', 'stall', 'Market', '>thief', 'omega'] },
    { name: 'a last member down steps out after the run', item: 3, direction: 'down', expected: ['alpha', 'Market', '>stall', 'thief', 'omega'] },
    { name: 'a member inside the run swaps with its neighbour', item: 3, direction: 'up', expected: ['alpha', 'Market', '>thief', '>stall', 'omega'] },
    { name: 'a group moves past the neighbouring block', item: 1, direction: 'up', expected: ['Market', '>stall', '>thief', 'alpha', 'omega'] },
    { name: 'a card moves past a whole group', item: 4, direction: 'up', expected: ['alpha', 'omega', 'Market', '>stall', '>thief'] },
  ] as const)('$name', ({ item, direction, expected }) => {
    const doc = documentFrom(MD);
    expect(texts(key(doc, [entries(doc).card(0, 0, item)], direction).document.boards[0], 0)).toEqual(expected);
  });

  it('duplicates a card below with a fresh id', () => {
    const doc = documentFrom(MD);
    const next = key(doc, [entries(doc).card(0, 0, 0)], 'down', true).document;
    expect(texts(next.boards[0], 0).slice(0, 2)).toEqual(['alpha', 'alpha']);
    expect(next.boards[0]!.columns[0]!.items[1]!.id).not.toBe(doc.boards[0]!.columns[0]!.items[0]!.id);
  });

  it('moves columns left and right but never past the archive', () => {
    const doc = documentFrom(MD);
    const { column } = entries(doc);
    expect(columnNames(key(doc, [column(0, 1)], 'left').document.boards[0])).toEqual(['Done', 'Ideas', '[Archive]']);
    expect(key(doc, [column(0, 1)], 'right')).toMatchObject({ applied: false, reason: 'invalid' });
  });

  it('duplicates a column with a unique name and a board with a numbered name', () => {
    const doc = documentFrom(MD);
    const { column, board } = entries(doc);
    expect(columnNames(key(doc, [column(0, 0)], 'right', true).document.boards[0])).toEqual(['Ideas', 'Ideas 2', 'Done', '[Archive]']);
    expect(key(doc, [board(2)], 'up', true).document.boards.map((b) => b.name)).toEqual(['One', 'Two', 'Three(1)', 'Three']);
  });
});

describe('story map batches', () => {
  const batch = (doc: BoardDocument, actions: unknown[]) =>
    apply(doc, { type: 'APPLY_MAP_ACTIONS', actions: actions as never, expectedBoards: doc.boards });

  it('applies allowed actions as one change', () => {
    const doc = documentFrom(MD);
    const result = batch(doc, [
      { type: 'ADD_COLUMN', boardIndex: 2, name: 'Beats' },
      { type: 'MOVE_ITEM', fromBoard: 0, fromColumn: 0, fromIndex: 0, toBoard: 2, toColumn: 1, toIndex: 0 },
      { type: 'UPDATE_SETTINGS', settings: { breadcrumb: true } },
    ]);
    expect(result.applied).toBe(true);
    expect(texts(result.document.boards[2], 1)).toEqual(['alpha']);
    expect(result.document.settings.breadcrumb).toBe(true);
  });

  it.each([
    { name: 'an action off the allow-list', actions: [{ type: 'ADD_COLUMN', boardIndex: 2, name: 'X' }, { type: 'SORT_BOARDS_ALPHA' }], reason: 'notAllowed' },
    { name: 'deleting a column that holds cards', actions: [{ type: 'DELETE_COLUMN', boardIndex: 0, columnIndex: 1 }], reason: 'notAllowed' },
    { name: 'an action that is refused', actions: [{ type: 'ADD_COLUMN', boardIndex: 2, name: 'X' }, { type: 'DELETE_COLUMN', boardIndex: 0, columnIndex: 2 }], reason: 'archive' },
  ])('applies nothing with $name', ({ actions, reason }) => {
    const doc = documentFrom(MD);
    const result = batch(doc, actions);
    expect(result).toMatchObject({ applied: false, reason });
    expect(result.document).toBe(doc);
  });

  it('deletes an empty column', () => {
    const doc = documentFrom(MD);
    expect(columnNames(batch(doc, [{ type: 'DELETE_COLUMN', boardIndex: 1, columnIndex: 1 }]).document.boards[1])).toEqual(['Draft', '[Archive]']);
  });

  it('applies nothing when the document changed since the map saw it', () => {
    const doc = documentFrom(MD);
    const edited = applyAll(doc, [{ type: 'ADD_ITEM', boardIndex: 0, columnIndex: 1, text: 'new' }]);
    expect(apply(edited, { type: 'APPLY_MAP_ACTIONS', actions: [{ type: 'ADD_COLUMN', boardIndex: 0, name: 'X' }], expectedBoards: doc.boards })).toMatchObject({
      applied: false,
      reason: 'changed',
    });
  });
});

describe('document selection after a change', () => {
  it('keeps what is left outside archive columns, with the members of selected groups', () => {
    const doc = documentFrom(MD);
    const ideas = doc.boards[0]!.columns[0]!;
    const group = ideas.items[1]!.id;
    const archived = applyAll(doc, [{ type: 'ARCHIVE_ITEM', boardIndex: 0, columnIndex: 0, itemIndex: 0 }]);
    const selection = recomputeDocumentSelection(archived.boards, { kind: 'cards', ids: [ideas.items[0]!.id, group] });
    expect(selection).toEqual({ kind: 'cards', ids: [group, ideas.items[2]!.id, ideas.items[3]!.id] });
    expect(recomputeDocumentSelection(archived.boards, { kind: 'cards', ids: [ideas.items[0]!.id] })).toBeNull();
    const columns = { kind: 'columns' as const, ids: [ideas.id] };
    expect(recomputeDocumentSelection(doc.boards, columns)).toBe(columns);
    expect(recomputeDocumentSelection(doc.boards, { kind: 'columns', ids: [doc.boards[0]!.columns[2]!.id] })).toBeNull();
  });
});
