import { describe, expect, it } from 'vitest';
import type { Board, BoardDocument } from '../document';
import { apply, applyAll, columnNames, documentFrom, texts } from './testDocuments';

const BOARD = `# Act One

## Ideas

* one
* ::group Market
    * stall
    * thief
* two

## Done

* finished

## Archive

* old

# Act Two

## Draft

* rain ![[a.png]]

## Archive
`;

const ideas = (doc: BoardDocument) => texts(doc.boards[0], 0);
const at = (itemIndex: number) => ({ boardIndex: 0, columnIndex: 0, itemIndex });

describe('card groups', () => {
  it.each([
    { name: 'a card inserted inside a member run joins that group', action: { type: 'ADD_ITEM', boardIndex: 0, columnIndex: 0, text: 'x' } as const, expected: ['one', 'Market', '>stall', '>thief', 'two', 'x'] },
    { name: 'a new group replaces a card and takes it as member', action: { type: 'CREATE_GROUP', ...at(0) } as const, expected: ['# Group', '>one', 'Market', '>stall', '>thief', 'two'] },
    { name: 'a member removed from its group lands after the run', action: { type: 'REMOVE_ITEM_FROM_GROUP', ...at(2) } as const, expected: ['one', 'Market', '>thief', 'stall', 'two'] },
    { name: 'ungrouping keeps the members in place as plain cards', action: { type: 'UNGROUP_ITEM', ...at(1) } as const, expected: ['one', 'stall', 'thief', 'two'] },
    { name: 'a card added to a group becomes its last member', action: { type: 'ADD_ITEM_TO_GROUP', ...at(0), groupIndex: 1 } as const, expected: ['Market', '>stall', '>thief', '>one', 'two'] },
    { name: 'a member stepping out upwards goes before the group', action: { type: 'MOVE_GROUPED_CHILD_OUT_OF_GROUP', ...at(3), direction: 'up' } as const, expected: ['one', 'thief', 'Market', '>stall', 'two'] },
    { name: 'a member stepping out downwards goes after the run', action: { type: 'MOVE_GROUPED_CHILD_OUT_OF_GROUP', ...at(2), direction: 'down' } as const, expected: ['one', 'Market', '>thief', 'stall', 'two'] },
    { name: 'a group moves with its members', action: { type: 'REORDER_ITEMS', boardIndex: 0, columnIndex: 0, fromIndex: 1, toIndex: 0 } as const, expected: ['Market', '>stall', '>thief', 'one', 'two'] },
    { name: 'a member moved inside its run stays in the group', action: { type: 'REORDER_ITEMS', boardIndex: 0, columnIndex: 0, fromIndex: 3, toIndex: 2 } as const, expected: ['one', 'Market', '>thief', '>stall', 'two'] },
    { name: 'a plain card nudged up below a group joins its end', action: { type: 'REORDER_ITEMS', boardIndex: 0, columnIndex: 0, fromIndex: 4, toIndex: 3 } as const, expected: ['one', 'Market', '>stall', '>thief', '>two'] },
    { name: 'a group dropped inside another group lands after its run', action: { type: 'MOVE_ITEM', fromBoard: 0, fromColumn: 0, fromIndex: 1, toBoard: 0, toColumn: 1, toIndex: 0 } as const, column: 1, expected: ['Market', '>stall', '>thief', 'finished'] },
    { name: 'a card moved into a run joins that group', action: { type: 'MOVE_ITEM', fromBoard: 0, fromColumn: 0, fromIndex: 0, toBoard: 0, toColumn: 0, toIndex: 2 } as const, expected: ['Market', '>stall', '>one', '>thief', 'two'] },
    { name: 'a card joins the named target group', action: { type: 'MOVE_ITEM', fromBoard: 0, fromColumn: 1, fromIndex: 0, toBoard: 0, toColumn: 0, toIndex: 0, targetGroupId: 'GROUP' } as const, expected: ['one', 'Market', '>finished', '>stall', '>thief', 'two'] },
    { name: 'selected cards become the members of a new group', action: { type: 'GROUP_SELECTED_ITEMS', boardIndex: 0, columnIndex: 0, itemIds: ['ONE', 'TWO'] } as const, expected: ['# Group', '>one', '>two', 'Market', '>stall', '>thief'] },
  ])('$name', ({ action, expected, column }) => {
    const doc = documentFrom(BOARD);
    const ids: Record<string, string> = {
      GROUP: doc.boards[0]!.columns[0]!.items[1]!.id,
      ONE: doc.boards[0]!.columns[0]!.items[0]!.id,
      TWO: doc.boards[0]!.columns[0]!.items[4]!.id,
    };
    const resolved = JSON.parse(JSON.stringify(action), (_k, v) => (typeof v === 'string' && ids[v] ? ids[v] : v));
    expect(texts(applyAll(doc, [resolved]).boards[0], column ?? 0)).toEqual(expected);
  });

  it('toggles the stored collapsed flag of a group card', () => {
    const doc = documentFrom(BOARD);
    const groupId = doc.boards[0]!.columns[0]!.items[1]!.id;
    const once = applyAll(doc, [{ type: 'TOGGLE_GROUP_COLLAPSE', groupId }]);
    expect(once.boards[0]!.columns[0]!.items[1]!.collapsed).toBe(true);
    const twice = applyAll(once, [{ type: 'TOGGLE_GROUP_COLLAPSE', groupId }]);
    expect(twice.boards[0]!.columns[0]!.items[1]!.collapsed).toBeUndefined();
  });

  it('refuses to start a group from a member, since groups never nest', () => {
    expect(apply(documentFrom(BOARD), { type: 'CREATE_GROUP', ...at(2) })).toMatchObject({ applied: false, reason: 'invalid' });
  });
});

describe('cards', () => {
  it('merges three cards into one at the first position, texts separated by empty lines and tags united', () => {
    const before = applyAll(documentFrom('# B\n\n## C\n\n* first ::#a\n* second ::#b\n* third ::#a\n\n## Archive\n'), []);
    const ids = before.boards[0]!.columns[0]!.items.map((c) => c.id);
    const doc = applyAll(before, [{ type: 'MERGE_SELECTED_ITEMS', boardIndex: 0, columnIndex: 0, itemIds: ids }]);
    expect(doc.boards[0]!.columns[0]!.items).toHaveLength(1);
    expect(doc.boards[0]!.columns[0]!.items[0]).toMatchObject({ id: ids[0], text: 'first\n\nsecond\n\nthird', tags: ['a', 'b'] });
  });

  it('merges in the given order first, then in column order', () => {
    const before = documentFrom('# B\n\n## C\n\n* first\n* second\n* third\n\n## Archive\n');
    const ids = before.boards[0]!.columns[0]!.items.map((c) => c.id);
    const doc = applyAll(before, [{ type: 'MERGE_SELECTED_ITEMS', boardIndex: 0, columnIndex: 0, itemIds: ids, orderedItemIds: [ids[2]!] }]);
    expect(texts(doc.boards[0], 0)).toEqual(['third\n\nfirst\n\nsecond']);
  });

  it('reads an added card like the file does, tokens included', () => {
    const doc = applyAll(documentFrom(BOARD), [{ type: 'ADD_ITEM', boardIndex: 1, columnIndex: 0, text: 'Storm ::!! ::#weather', position: 'top' }]);
    expect(doc.boards[1]!.columns[0]!.items[0]).toMatchObject({ text: 'Storm', important: 2, tags: ['weather'] });
  });

  it('keeps collapse flags of an edit only when true, and keeps a member a card', () => {
    const doc = applyAll(documentFrom(BOARD), [
      { type: 'EDIT_ITEM', ...at(2), item: { text: 'stall!', kind: 'group', contentCollapsed: false as unknown as true } },
    ]);
    const card = doc.boards[0]!.columns[0]!.items[2]!;
    expect(card).toMatchObject({ text: 'stall!', kind: 'card' });
    expect(card.groupId).toBe(doc.boards[0]!.columns[0]!.items[1]!.id);
    expect('contentCollapsed' in card).toBe(false);
  });

  it('splits a member into two members of the same group', () => {
    const doc = applyAll(documentFrom(BOARD), [
      { type: 'SPLIT_ITEM', ...at(2), currentItem: { text: 'st' }, insertedItem: { text: 'all' }, insertedItemId: 'new-card' },
    ]);
    expect(ideas(doc)).toEqual(['one', 'Market', '>st', '>all', '>thief', 'two']);
    expect(doc.boards[0]!.columns[0]!.items[3]!.id).toBe('new-card');
  });

  it('sets and removes a line comment, dropping trailing whitespace the file would drop', () => {
    const doc = documentFrom(BOARD);
    const cardId = doc.boards[0]!.columns[0]!.items[0]!.id;
    const set = applyAll(doc, [{ type: 'SET_ITEM_COMMENT', cardId, comment: 'check this  \r\n', lineIndex: 0 }]);
    expect(set.boards[0]!.columns[0]!.items[0]!.lineComments).toEqual({ 0: 'check this' });
    const cleared = applyAll(set, [{ type: 'SET_ITEM_COMMENT', cardId, comment: ' ', lineIndex: 0 }]);
    expect(cleared.boards[0]!.columns[0]!.items[0]!.lineComments).toBeUndefined();
  });

  it('deletes the listed cards but not group cards', () => {
    const doc = documentFrom(BOARD);
    const itemIds = doc.boards[0]!.columns[0]!.items.slice(0, 3).map((c) => c.id);
    expect(ideas(applyAll(doc, [{ type: 'BATCH_DELETE_ITEMS', boardIndex: 0, columnIndex: 0, itemIds }]))).toEqual(['Market', '>thief', 'two']);
  });

  it('duplicates selected blocks after the last selected card, with new ids and no link ids', () => {
    const doc = applyAll(documentFrom(BOARD), [{ type: 'EDIT_ITEM', ...at(1), item: { linkId: 'mk-market' } }]);
    const groupId = doc.boards[0]!.columns[0]!.items[1]!.id;
    const next = applyAll(doc, [{ type: 'BATCH_DUPLICATE_ITEMS', boardIndex: 0, columnIndex: 0, itemIds: [groupId] }]);
    expect(ideas(next)).toEqual(['one', 'Market', '>stall', '>thief', 'Market', '>stall', '>thief', 'two']);
    const copy = next.boards[0]!.columns[0]!.items[4]!;
    expect(copy.id).not.toBe(groupId);
    expect(copy.linkId).toBeUndefined();
    expect(next.boards[0]!.columns[0]!.items[5]!.groupId).toBe(copy.id);
  });

  it('moves selected top-level blocks past their neighbour together', () => {
    const doc = documentFrom(BOARD);
    const items = doc.boards[0]!.columns[0]!.items;
    const next = applyAll(doc, [{ type: 'MOVE_SELECTED_BLOCKS_IN_COLUMN', boardIndex: 0, columnIndex: 0, itemIds: [items[1]!.id, items[4]!.id], direction: 'up' }]);
    expect(ideas(next)).toEqual(['Market', '>stall', '>thief', 'two', 'one']);
  });

  it('nests selected cards of another column into a card, which becomes a group', () => {
    const doc = documentFrom(BOARD);
    const target = doc.boards[0]!.columns[0]!.items[0]!.id;
    const finished = doc.boards[0]!.columns[1]!.items[0]!.id;
    const next = applyAll(doc, [{ type: 'NEST_ITEMS_INTO_CARD', boardIndex: 0, fromColumnIndex: 1, targetItemId: target, itemIds: [finished] }]);
    expect(ideas(next).slice(0, 2)).toEqual(['one', '>finished']);
    expect(next.boards[0]!.columns[0]!.items[0]!.kind).toBe('group');
    expect(texts(next.boards[0], 1)).toEqual([]);
  });

  it('leaves an item that the move records without an undo step marked so', () => {
    const result = apply(documentFrom(BOARD), { type: 'MOVE_ITEM', fromBoard: 0, fromColumn: 0, fromIndex: 0, toBoard: 0, toColumn: 1, toIndex: 0, recordUndo: false, focusMode: 'source' });
    expect(result).toMatchObject({ applied: true, recordUndo: false, focus: { boardIndex: 0, columnIndex: 0, itemIndex: 0 } });
  });
});

describe('media references when cards change board', () => {
  it('pins a board-relative reference to its old board and restores it on the way back', () => {
    const there = applyAll(documentFrom(BOARD), [{ type: 'MOVE_ITEM', fromBoard: 1, fromColumn: 0, fromIndex: 0, toBoard: 0, toColumn: 1, toIndex: 0 }]);
    expect(texts(there.boards[0], 1)[0]).toBe('rain ![[./boards/board-act-two/a.png]]');
    const back = applyAll(there, [{ type: 'MOVE_ITEM', fromBoard: 0, fromColumn: 1, fromIndex: 0, toBoard: 1, toColumn: 0, toIndex: 0 }]);
    expect(texts(back.boards[1], 0)).toEqual(['rain ![[a.png]]']);
  });

  it('rewrites copies made on another board too', () => {
    const doc = applyAll(documentFrom(BOARD), [{ type: 'DUPLICATE_ITEM', fromBoard: 1, fromColumn: 0, fromIndex: 0, toBoard: 0, toColumn: 1, toIndex: 9 }]);
    expect(texts(doc.boards[0], 1)).toEqual(['finished', 'rain ![[./boards/board-act-two/a.png]]']);
    expect(texts(doc.boards[1], 0)).toEqual(['rain ![[a.png]]']);
  });
});

describe('archive', () => {
  it('archives a member to the end of the archive column as a plain card', () => {
    const doc = applyAll(documentFrom(BOARD), [{ type: 'ARCHIVE_ITEM', ...at(3) }]);
    expect(texts(doc.boards[0], 2)).toEqual(['old', 'thief']);
    expect(ideas(doc)).toEqual(['one', 'Market', '>stall', 'two']);
  });

  it('archives a group with its members', () => {
    const doc = applyAll(documentFrom(BOARD), [{ type: 'ARCHIVE_ITEM', ...at(1) }]);
    expect(texts(doc.boards[0], 2)).toEqual(['old', 'Market', '>stall', '>thief']);
  });

  it('creates an archive column on a board that has none', () => {
    const doc = documentFrom(BOARD);
    const board = doc.boards[0]!;
    const withoutArchive: Board = { ...board, columns: board.columns.slice(0, 2) };
    const result = applyAll({ ...doc, boards: [withoutArchive] }, [{ type: 'ARCHIVE_ITEM', ...at(0) }]);
    expect(columnNames(result.boards[0])).toEqual(['Ideas', 'Done', '[Archive]']);
    expect(texts(result.boards[0], 2)).toEqual(['one']);
  });

  it('archives the listed cards of the done column', () => {
    const doc = documentFrom(BOARD);
    const itemIds = doc.boards[0]!.columns.flatMap((c) => c.items.map((x) => x.id));
    const next = applyAll(doc, [{ type: 'ARCHIVE_VISIBLE_DONE', boardIndex: 0, itemIds }]);
    expect(texts(next.boards[0], 1)).toEqual([]);
    expect(texts(next.boards[0], 2)).toEqual(['old', 'finished']);
  });

  it('refuses to archive from the archive column', () => {
    expect(apply(documentFrom(BOARD), { type: 'ARCHIVE_ITEM', boardIndex: 0, columnIndex: 2, itemIndex: 0 })).toMatchObject({ applied: false, reason: 'archive' });
  });

  it('empties the archive, or only the listed cards of it', () => {
    const doc = applyAll(documentFrom(BOARD), [{ type: 'ARCHIVE_ITEM', ...at(0) }]);
    const old = doc.boards[0]!.columns[2]!.items[0]!.id;
    expect(texts(applyAll(doc, [{ type: 'CLEAR_VISIBLE_ARCHIVE', boardIndex: 0, itemIds: [old] }]).boards[0], 2)).toEqual(['one']);
    expect(texts(applyAll(doc, [{ type: 'CLEAR_ARCHIVE', boardIndex: 0 }]).boards[0], 2)).toEqual([]);
  });
});

describe('requests that carry what the caller saw', () => {
  it('replaces card content by id, and refuses when the boards changed since', () => {
    const doc = documentFrom(BOARD);
    const itemId = doc.boards[1]!.columns[0]!.items[0]!.id;
    const next = applyAll(doc, [{ type: 'REPLACE_CARD_CONTENT', edits: [{ itemId, text: 'drizzle', tags: ['weather'] }], expectedBoards: doc.boards }]);
    expect(next.boards[1]!.columns[0]!.items[0]).toMatchObject({ text: 'drizzle', tags: ['weather'] });
    expect(apply(next, { type: 'REPLACE_CARD_CONTENT', edits: [{ itemId, text: 'x' }], expectedBoards: doc.boards })).toMatchObject({
      applied: false,
      reason: 'changed',
    });
  });

  it('adds a valid AI operation once, for the document it was meant for, without an undo step', () => {
    const doc = documentFrom(BOARD);
    const handle = { kind: 'path', path: '/s/tale.md' } as const;
    const prompt = { id: 'tighten', label: 'Tighten', instruction: 'Make it shorter.', output_mode: 'rewrite' };
    const result = apply(doc, { type: 'ADD_AI_PROMPT', prompt, expectedDocumentHandle: handle }, { documentHandle: handle });
    expect(result).toMatchObject({ applied: true, recordUndo: false });
    expect(result.document.settings.ai.operations).toEqual([{ id: 'tighten', label: 'Tighten', instruction: 'Make it shorter.', outputMode: 'rewrite' }]);
    expect(result.document.boards).toBe(doc.boards);
    const again = apply(result.document, { type: 'ADD_AI_PROMPT', prompt, expectedDocumentHandle: handle }, { documentHandle: handle });
    expect(again).toMatchObject({ applied: false, reason: 'invalid' });
    const add = (extra: object) => apply(result.document, { type: 'ADD_AI_PROMPT', prompt: { ...prompt, ...extra }, expectedDocumentHandle: handle }, { documentHandle: handle });
    expect(add({ id: 'other', label: ' TIGHTEN ', instruction: 'Different.' }).applied).toBe(false);
    expect(add({ id: 'other', label: 'Tighten', output_mode: 'answer' }).applied).toBe(true);
    expect(apply(doc, { type: 'ADD_AI_PROMPT', prompt: { ...prompt, output_mode: 'poem' }, expectedDocumentHandle: handle }, { documentHandle: handle }).applied).toBe(false);
    expect(apply(doc, { type: 'ADD_AI_PROMPT', prompt, expectedDocumentHandle: { kind: 'path', path: '/other.md' } }, { documentHandle: handle })).toMatchObject({
      applied: false,
      reason: 'changed',
    });
  });
});
