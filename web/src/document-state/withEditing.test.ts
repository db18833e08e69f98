// The save flow with the real editing actions: what the writer does on the board reaches the file,
// undo included, and a conflict holds every edit back.
import { afterEach, beforeEach, describe, expect, it } from 'vitest';
import { parseBoardDocument } from '../document';
import { createHarness, openIn, PATH, type Harness } from '../test/documentHarness';

let h: Harness;
beforeEach(() => {
  h = createHarness();
});
afterEach(() => h.dispose());

const TEXT = `---
file_open: false
---

# Plot

## Ideas

* first idea

## Archive
`;

const fileCards = () => parseBoardDocument(h.backend.text(PATH)!).boards[0]!.columns.map((c) => c.items.map((i) => i.text));

describe('editing through the window state', () => {
  it('saves added and archived cards, and an undo of the archive', async () => {
    await openIn(h, TEXT);
    h.dispatch({ type: 'ADD_ITEM', boardIndex: 0, columnIndex: 0, text: 'second idea ::!!' });
    h.dispatch({ type: 'ARCHIVE_ITEM', boardIndex: 0, columnIndex: 0, itemIndex: 0 });
    await h.advance(300);
    expect(fileCards()).toEqual([['second idea'], ['first idea']]);
    h.dispatch({ type: 'UNDO' });
    await h.advance(300);
    expect(fileCards()).toEqual([['first idea', 'second idea'], []]);
    expect(h.session.getState().redoStack).toHaveLength(1);
  });

  it('refuses edits while the file is in conflict, so nothing is saved past it', async () => {
    await openIn(h, TEXT);
    h.backend.seed(PATH, TEXT.replace('first idea', 'their idea'));
    h.dispatch({ type: 'ADD_ITEM', boardIndex: 0, columnIndex: 0, text: 'mine' });
    await h.advance(300);
    expect(h.session.getState().fileConflict).toEqual({ kind: 'save-conflict' });
    const before = h.session.getState();
    h.dispatch({ type: 'ADD_ITEM', boardIndex: 0, columnIndex: 0, text: 'more' });
    expect(h.session.getState()).toBe(before);
  });

  it('keeps the commit of a card editor that was open when the file changed, and saves nothing', async () => {
    await openIn(h, TEXT);
    const theirs = TEXT.replace('first idea', 'their idea');
    h.backend.seed(PATH, theirs);
    h.dispatch({ type: 'SET_FILE_CONFLICT', kind: 'external-change' });
    h.dispatch({ type: 'ADD_ITEM', boardIndex: 0, columnIndex: 0, text: 'refused' });
    const edit = { type: 'EDIT_ITEM', boardIndex: 0, columnIndex: 0, itemIndex: 0, item: { text: 'first idea, typed on' } } as const;
    h.dispatch({ type: 'KEEP_DRAFT', edit });
    await h.advance(1000);
    const state = h.session.getState();
    expect(state.boards[0]!.columns[0]!.items.map((i) => i.text)).toEqual(['first idea, typed on']);
    expect(state.isDirty).toBe(true);
    expect(state.fileConflict).toEqual({ kind: 'external-change' });
    expect(h.backend.text(PATH)).toBe(theirs);
  });

  it('refuses a kept draft in a read-only window', async () => {
    await openIn(h, TEXT, { readOnly: true });
    const before = h.session.getState();
    h.dispatch({ type: 'KEEP_DRAFT', edit: { type: 'DELETE_ITEM', boardIndex: 0, columnIndex: 0, itemIndex: 0 } });
    expect(h.session.getState()).toBe(before);
  });
});
