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
});
