import { describe, expect, it } from 'vitest';
import { apply, applyAll, columnNames, documentFrom, texts } from './testDocuments';

const TWO_BOARDS = `---
boards:
  Act One:
    archive_column: Archive
    done_column: Done
    ref_column: Sources
    column_width:
      default: normal
      columns:
        0: wide
        1: narrow
    export_columns:
      Ideas: false
    card_syntax_columns:
      Ideas: fountain
---

# Act One

## Ideas

* Rain ![[rain.png]]

## Sources

## Done

## Archive

# Act Two

## Draft

## Archive
`;

describe('columns', () => {
  it('adds a column without an index directly before the archive', () => {
    const doc = apply(documentFrom(TWO_BOARDS), { type: 'ADD_COLUMN', boardIndex: 1, name: 'Ideas' }).document;
    expect(columnNames(doc.boards[1])).toEqual(['Draft', 'Ideas', '[Archive]']);
  });

  it('never adds a column after the archive', () => {
    const doc = apply(documentFrom(TWO_BOARDS), { type: 'ADD_COLUMN', boardIndex: 1, name: 'Late', insertIndex: 9 }).document;
    expect(columnNames(doc.boards[1])).toEqual(['Draft', 'Late', '[Archive]']);
  });

  it('reads a renamed column like a heading: Ideas ::blue is Ideas, tinted blue', () => {
    const doc = apply(documentFrom(TWO_BOARDS), { type: 'RENAME_COLUMN', boardIndex: 1, columnIndex: 0, name: 'Ideas ::blue' }).document;
    expect(doc.boards[1]!.columns[0]).toMatchObject({ name: 'Ideas', tint: 'blue' });
  });

  it('carries the settings entries and roles of a renamed column', () => {
    const doc = applyAll(documentFrom(TWO_BOARDS), [
      { type: 'RENAME_COLUMN', boardIndex: 0, columnIndex: 0, name: 'Sparks' },
      { type: 'RENAME_COLUMN', boardIndex: 0, columnIndex: 2, name: 'Finished' },
    ]);
    const settings = doc.boards[0]!.settings;
    expect({ ...settings.exportColumns }).toEqual({ Sparks: false });
    expect({ ...settings.cardSyntaxColumns }).toEqual({ Sparks: 'fountain' });
    expect(settings.doneColumnName).toBe('Finished');
  });

  it('removes the entries of a deleted column and clears the role that named it', () => {
    const doc = applyAll(documentFrom(TWO_BOARDS), [
      { type: 'DELETE_COLUMN', boardIndex: 0, columnIndex: 0 },
      { type: 'DELETE_COLUMN', boardIndex: 0, columnIndex: 0 },
    ]);
    const settings = doc.boards[0]!.settings;
    expect({ ...settings.exportColumns }).toEqual({});
    expect(settings.refColumnName).toBeNull();
    expect(columnNames(doc.boards[0])).toEqual(['Done', '[Archive]']);
  });

  it('does nothing when asked to delete the archive column', () => {
    const doc = documentFrom(TWO_BOARDS);
    const result = apply(doc, { type: 'DELETE_COLUMN', boardIndex: 0, columnIndex: 3 });
    expect(result).toMatchObject({ applied: false, reason: 'archive' });
    expect(result.document).toBe(doc);
  });

  it('keeps width overrides with their column when columns move', () => {
    const doc = apply(documentFrom(TWO_BOARDS), { type: 'REORDER_COLUMNS', boardIndex: 0, fromIndex: 0, toIndex: 2 }).document;
    expect(columnNames(doc.boards[0])).toEqual(['Sources', 'Done', 'Ideas', '[Archive]']);
    expect(doc.boards[0]!.settings.columnWidth.columns).toEqual({ 0: 'narrow', 2: 'wide' });
  });

  it.each([
    { name: 'archive as source', from: 3, to: 0 },
    { name: 'archive as target', from: 0, to: 3 },
  ])('refuses to reorder with the $name', ({ from, to }) => {
    expect(apply(documentFrom(TWO_BOARDS), { type: 'REORDER_COLUMNS', boardIndex: 0, fromIndex: from, toIndex: to })).toMatchObject({
      applied: false,
      reason: 'archive',
    });
  });

  it('duplicates a column with new card ids, a unique name, its width and its settings', () => {
    const before = documentFrom(TWO_BOARDS);
    const doc = apply(before, { type: 'DUPLICATE_COLUMN', boardIndex: 0, columnIndex: 0, position: 'right' }).document;
    const board = doc.boards[0]!;
    expect(columnNames(board)).toEqual(['Ideas', 'Ideas 2', 'Sources', 'Done', '[Archive]']);
    expect(board.columns[1]!.items[0]!.id).not.toBe(before.boards[0]!.columns[0]!.items[0]!.id);
    expect(board.settings.columnWidth.columns).toEqual({ 0: 'wide', 1: 'wide', 2: 'narrow' });
    expect(board.settings.exportColumns['Ideas 2']).toBe(false);
  });

  it('moves a cut column to another board with its settings, width and media references', () => {
    const before = documentFrom(TWO_BOARDS);
    const ideas = before.boards[0]!.columns[0]!;
    const doc = apply(before, {
      type: 'PASTE_COLUMN', boardIndex: 1, column: ideas, cutSource: { boardId: before.boards[0]!.id, columnId: ideas.id },
    }).document;
    expect(columnNames(doc.boards[0])).toEqual(['Sources', 'Done', '[Archive]']);
    expect(columnNames(doc.boards[1])).toEqual(['Draft', 'Ideas', '[Archive]']);
    expect({ ...doc.boards[0]!.settings.exportColumns }).toEqual({});
    expect({ ...doc.boards[1]!.settings.exportColumns }).toEqual({ Ideas: false });
    expect(doc.boards[1]!.settings.columnWidth.columns).toEqual({ 1: 'wide' });
    expect(texts(doc.boards[1], 1)).toEqual(['Rain ![[./boards/board-act-one/rain.png]]']);
    expect(doc.boards[1]!.columns[1]!.id).toBe(ideas.id);
  });

  it('pastes a copy with new ids when the cut source is gone', () => {
    const before = documentFrom(TWO_BOARDS);
    const ideas = before.boards[0]!.columns[0]!;
    const doc = apply(before, {
      type: 'PASTE_COLUMN', boardIndex: 0, column: ideas, sourceBoardId: before.boards[0]!.id, cutSource: { boardId: 'gone', columnId: 'gone' },
    }).document;
    expect(columnNames(doc.boards[0])).toEqual(['Ideas', 'Sources', 'Done', 'Ideas 2', '[Archive]']);
    expect(doc.boards[0]!.columns[3]!.items[0]!.id).not.toBe(ideas.items[0]!.id);
  });

  it('refuses to rename a column to a blank name, which would not read back as a column', () => {
    expect(apply(documentFrom(TWO_BOARDS), { type: 'RENAME_COLUMN', boardIndex: 0, columnIndex: 0, name: '   ' })).toMatchObject({
      applied: false,
      reason: 'emptyName',
    });
  });

  it('refuses a column name another column of the board has, since roles and settings follow names', () => {
    expect(apply(documentFrom(TWO_BOARDS), { type: 'RENAME_COLUMN', boardIndex: 0, columnIndex: 0, name: 'Archive' })).toMatchObject({
      applied: false,
      reason: 'nameTaken',
    });
    const doc = apply(documentFrom(TWO_BOARDS), { type: 'ADD_COLUMN', boardIndex: 0, name: 'Done' }).document;
    expect(columnNames(doc.boards[0])).toEqual(['Ideas', 'Sources', 'Done', 'Done 2', '[Archive]']);
  });

  it('keeps a renamed column on one heading line', () => {
    const doc = apply(documentFrom(TWO_BOARDS), { type: 'RENAME_COLUMN', boardIndex: 1, columnIndex: 0, name: 'Draft\n## Stolen' }).document;
    expect(columnNames(doc.boards[1])).toEqual(['Draft ## Stolen', '[Archive]']);
  });

  it('treats a width override equal to the default as none', () => {
    const doc = apply(documentFrom(TWO_BOARDS), { type: 'SET_COLUMN_WIDTH_OVERRIDE', boardIndex: 0, columnIndex: 0, preset: 'normal' }).document;
    expect(doc.boards[0]!.settings.columnWidth.columns).toEqual({ 1: 'narrow' });
  });
});

describe('boards', () => {
  it('adds a board with the default columns and makes it active', () => {
    const result = apply(documentFrom(TWO_BOARDS), { type: 'ADD_BOARD', name: 'Act Three' });
    expect(columnNames(result.document.boards[2])).toEqual(['To Do', 'In Progress', 'Done', '[Archive]']);
    expect(result.focus).toMatchObject({ boardIndex: 2, activateBoard: true });
  });

  it('refuses a board whose given ids already exist', () => {
    const doc = documentFrom(TWO_BOARDS);
    expect(apply(doc, { type: 'ADD_BOARD', name: 'X', columns: [{ id: doc.boards[0]!.columns[0]!.id, name: 'Y' }] })).toMatchObject({
      applied: false,
      reason: 'idExists',
    });
  });

  it('names the archive of a new board apart from a given column called Archive', () => {
    const doc = apply(documentFrom(TWO_BOARDS), { type: 'ADD_BOARD', name: 'X', columns: [{ name: 'Archive' }] }).document;
    expect(columnNames(doc.boards[2])).toEqual(['Archive', '[Archive 2]']);
  });

  it('keeps board names apart, since board settings are stored by name', () => {
    const doc = documentFrom(TWO_BOARDS);
    expect(apply(doc, { type: 'RENAME_BOARD', index: 1, name: 'Act One' })).toMatchObject({ applied: false, reason: 'nameTaken' });
    expect(apply(doc, { type: 'ADD_BOARD', name: 'Act Two' }).document.boards[2]!.name).toBe('Act Two(1)');
  });

  it('duplicates a board under a numbered name, pinning its media to the original folder', () => {
    const doc = apply(documentFrom(TWO_BOARDS), { type: 'DUPLICATE_BOARD', index: 0 }).document;
    expect(doc.boards.map((b) => b.name)).toEqual(['Act One', 'Act One(1)', 'Act Two']);
    expect(texts(doc.boards[1], 0)).toEqual(['Rain ![[./boards/board-act-one/rain.png]]']);
    expect(doc.boards[1]!.settings.columnWidth.columns).toEqual({ 0: 'wide', 1: 'narrow' });
  });

  it('renames a board keeping its asset folder and reports the rename', () => {
    const result = apply(documentFrom(TWO_BOARDS), { type: 'RENAME_BOARD', index: 0, name: 'Prologue', keepAssetFolder: true });
    expect(texts(result.document.boards[0], 0)).toEqual(['Rain ![[./boards/board-act-one/rain.png]]']);
    expect(result.renamedBoard).toEqual({ from: 'Act One', to: 'Prologue' });
  });

  it('rewrites references into the renamed folder once the folder moved', () => {
    const before = applyAll(documentFrom(TWO_BOARDS), [
      { type: 'ADD_ITEM', boardIndex: 1, columnIndex: 0, text: 'See ![[./boards/board-act-one/map.png]]' },
    ]);
    const context = { documentKey: 'path:/s/tale.md', documentPath: '/s/tale.md' };
    const action = { type: 'RENAME_BOARD_WITH_ASSET_REWRITE', boardId: before.boards[0]!.id, oldName: 'Act One', name: 'Prologue', documentKey: 'path:/s/tale.md' } as const;
    const doc = apply(before, action, context).document;
    expect(texts(doc.boards[0], 0)).toEqual(['Rain ![[rain.png]]']);
    expect(texts(doc.boards[1], 0)).toEqual(['See ![[./boards/board-prologue/map.png]]']);
    expect(apply(before, { ...action, documentKey: 'path:/other.md' }, context)).toMatchObject({ applied: false, reason: 'changed' });
    expect(apply(before, { ...action, oldName: 'Act Nine' }, context)).toMatchObject({ applied: false, reason: 'changed' });
  });

  it('merges a board settings update and keeps every other setting as it was', () => {
    const doc = applyAll(documentFrom(TWO_BOARDS), [
      { type: 'UPDATE_BOARD_THEME', boardIndex: 0, theme: { autoGenerate: false, light: { boardBg: '#ffeedd' }, dark: null } },
      { type: 'SET_COLUMN_PLAY', boardIndex: 0, columnIndex: 0, play: true },
    ]);
    const before = doc.boards[0]!.settings;
    const after = apply(doc, { type: 'UPDATE_BOARD_SETTINGS', boardIndex: 0, settings: { exportIncluded: false } }).document.boards[0]!.settings;
    expect({ ...after, exportIncluded: true }).toEqual(before);
    expect(after.exportIncluded).toBe(false);
  });

  it('re-applies the roles and drops width overrides beyond the columns on a settings update', () => {
    const doc = apply(documentFrom(TWO_BOARDS), {
      type: 'UPDATE_BOARD_SETTINGS', boardIndex: 1, settings: { doneColumnName: 'draft', columnWidth: { default: 'wide', columns: { 0: 'narrow', 5: 'wide' } } },
    }).document;
    expect(doc.boards[1]!.settings).toMatchObject({ doneColumnName: 'Draft', columnWidth: { default: 'wide', columns: { 0: 'narrow' } } });
  });

  it('sorts boards by name, case-insensitively and with numbers by value', () => {
    const doc = applyAll(documentFrom('# act 10\n\n# Act 9\n\n# Zebra\n\n# apple\n'), [{ type: 'SORT_BOARDS_ALPHA' }]);
    expect(doc.boards.map((b) => b.name)).toEqual(['Act 9', 'act 10', 'apple', 'Zebra']);
  });

  it('appends imported boards with new ids, numbering only the names already taken', () => {
    const before = documentFrom(TWO_BOARDS);
    const fresh = { ...before.boards[0]!, name: 'Act Three' };
    const result = apply(before, { type: 'APPEND_IMPORTED_BOARDS', boards: [before.boards[1]!, fresh] });
    expect(result.document.boards.map((b) => b.name)).toEqual(['Act One', 'Act Two', 'Act Two(1)', 'Act Three']);
    expect(result.document.boards[2]!.id).not.toBe(before.boards[1]!.id);
    expect(result.focus).toMatchObject({ boardIndex: 2, activateBoard: true });
  });

  it('answers the very same document when nothing changes', () => {
    const doc = documentFrom(TWO_BOARDS);
    const result = apply(doc, { type: 'REORDER_BOARDS', fromIndex: 1, toIndex: 1 });
    expect(result).toEqual({ document: doc, applied: false });
  });

  it('refuses every change while the window is read-only or in conflict', () => {
    const doc = documentFrom(TWO_BOARDS);
    expect(apply(doc, { type: 'SORT_BOARDS_ALPHA' }, { readOnly: true })).toMatchObject({ applied: false, reason: 'readOnly' });
    expect(apply(doc, { type: 'ADD_BOARD', name: 'X' }, { fileConflict: true })).toMatchObject({ applied: false, reason: 'readOnly' });
  });
});
