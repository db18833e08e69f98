import { afterEach, describe, expect, it, vi } from 'vitest';
import type { FileRevision } from '../bridge';
import { parseBoardDocument, serializeBoardDocument } from '../document';
import { pathHandle } from '../document-handle';
import type { DocumentWindowAction } from './actions';
import { documentWindowReducer } from './reducer';
import { initialDocumentWindowState, UNDO_LIMIT, type DocumentWindowState } from './state';

vi.mock('../editing', async (importOriginal) => ({
  ...(await importOriginal<typeof import('../editing')>()),
  applyDocumentAction: (await import('../test/fakeEditing')).fakeApplyDocumentAction,
}));

afterEach(() => localStorage.clear());

const revision = (hash: string, size = 10): FileRevision => ({ mtimeMs: 1, size, hash });
const handle = pathHandle('/docs/novel.md');

const TEXT = `---
language: en
boards:
  Plot:
    archive_column: Archive
---

# Plot

## Archive

* old

## Ideas

* first idea

## Drafts

* a draft

# Characters

## People

* Ada
`;

function loaded(text = TEXT, extra: Partial<Extract<DocumentWindowAction, { type: 'LOAD_FILE' }>> = {}) {
  const doc = parseBoardDocument(text);
  return documentWindowReducer(initialDocumentWindowState(), {
    type: 'LOAD_FILE',
    handle,
    revision: revision('r0'),
    boards: doc.boards,
    settings: doc.settings,
    hasWelcomeScreenSettings: doc.hasWelcomeScreenSettings,
    fileOpen: true,
    ...extra,
  });
}

function run(state: DocumentWindowState, actions: DocumentWindowAction[]): DocumentWindowState {
  return actions.reduce(documentWindowReducer, state);
}

const edit = (n: number): DocumentWindowAction => ({
  type: 'EDIT_ITEM',
  boardIndex: 0,
  columnIndex: 1,
  itemIndex: 0,
  item: { text: `idea ${n}` },
});

const firstIdea = (s: DocumentWindowState) => s.boards[0]!.columns[1]!.items[0]!.text;

describe('undo and redo', () => {
  it.each([
    { name: 'three edits, five undos', edits: 3, undos: 5, redos: 0, text: 'first idea', undoLeft: 0, redoLeft: 3 },
    { name: '51 edits step back 50 times', edits: 51, undos: 60, redos: 0, text: 'idea 1', undoLeft: 0, redoLeft: 50 },
    { name: '55 edits, 50 undos, 60 redos', edits: 55, undos: 50, redos: 60, text: 'idea 55', undoLeft: 50, redoLeft: 0 },
    { name: 'five edits, two undos, five redos', edits: 5, undos: 2, redos: 5, text: 'idea 5', undoLeft: 5, redoLeft: 0 },
    { name: 'four edits, four undos, one redo', edits: 4, undos: 4, redos: 1, text: 'idea 1', undoLeft: 1, redoLeft: 3 },
  ])('$name', ({ edits, undos, redos, text, undoLeft, redoLeft }) => {
    let s = loaded();
    for (let n = 1; n <= edits; n++) s = documentWindowReducer(s, edit(n));
    expect(s.undoStack.length).toBe(Math.min(edits, UNDO_LIMIT));
    s = run(s, [...Array(undos).fill({ type: 'UNDO' }), ...Array(redos).fill({ type: 'REDO' })]);
    expect(firstIdea(s)).toBe(text);
    expect(s.undoStack).toHaveLength(undoLeft);
    expect(s.redoStack).toHaveLength(redoLeft);
  });

  it('forgets the redo steps once a new edit is made', () => {
    const s = run(loaded(), [edit(1), edit(2), { type: 'UNDO' }, edit(3)]);
    expect(s.redoStack).toEqual([]);
    expect(firstIdea(run(s, [{ type: 'REDO' }]))).toBe('idea 3');
  });

  it('is refused while the file is in conflict', () => {
    const s = run(loaded(), [edit(1), { type: 'SET_FILE_CONFLICT', kind: 'external-change' }]);
    expect(documentWindowReducer(s, { type: 'UNDO' })).toBe(s);
    expect(documentWindowReducer(s, { type: 'REDO' })).toBe(s);
  });

  it('marks the document dirty, clears the selection and keeps the active board by id', () => {
    let s = run(loaded(), [edit(1), { type: 'SET_ACTIVE_BOARD', index: 1 }]);
    s = { ...s, isDirty: false, selection: { ids: ['x'] } };
    s = documentWindowReducer(s, { type: 'UNDO' });
    expect(s.isDirty).toBe(true);
    expect(s.selection).toBeNull();
    expect(s.boards[s.activeBoard]!.name).toBe('Characters');
  });

  it('records nothing for an edit that was refused', () => {
    const s = loaded();
    expect(documentWindowReducer(s, { ...edit(1), itemIndex: 9 } as DocumentWindowAction)).toBe(s);
  });

  it('keeps a settings change out of the undo steps but marks the document dirty', () => {
    const s = run(loaded(), [edit(1), { type: 'UPDATE_SETTINGS', settings: { autoSaveDelayMs: 900 } }]);
    expect(s.isDirty).toBe(true);
    expect(s.settings.autoSaveDelayMs).toBe(900);
    expect(s.undoStack).toHaveLength(1);
    const back = documentWindowReducer(s, { type: 'UNDO' });
    expect(back.settings.autoSaveDelayMs).toBe(900);
  });
});

describe('MARK_SAVED', () => {
  const edited = () => run(loaded(), [edit(1)]);
  const contentOf = (s: DocumentWindowState) => serializeBoardDocument(s.boards, s.settings, s.fileOpen);

  it.each([
    {
      name: 'a save of the current text clears the dirty flag',
      source: (s: DocumentWindowState) => ({ handle, revision: revision('r0'), content: contentOf(s) }),
      revision: 'r1',
      dirty: false,
    },
    {
      name: 'edits made while the save ran stay dirty',
      source: () => ({ handle, revision: revision('r0'), content: 'an older text' }),
      revision: 'r1',
      dirty: true,
    },
    {
      name: 'a save of another document is ignored',
      source: (s: DocumentWindowState) => ({ handle: pathHandle('/docs/other.md'), revision: revision('r0'), content: contentOf(s) }),
      revision: 'r0',
      dirty: true,
    },
    {
      name: 'a save against a revision the window moved past is ignored',
      source: (s: DocumentWindowState) => ({ handle, revision: revision('older'), content: contentOf(s) }),
      revision: 'r0',
      dirty: true,
    },
  ])('$name', ({ source, revision: expected, dirty }) => {
    const s = edited();
    const next = documentWindowReducer(s, { type: 'MARK_SAVED', revision: revision('r1'), source: source(s) });
    expect(next.fileRevision!.hash).toBe(expected);
    expect(next.isDirty).toBe(dirty);
  });

  it('clears a conflict', () => {
    const s = run(edited(), [{ type: 'SET_FILE_CONFLICT', kind: 'save-conflict' }]);
    const next = documentWindowReducer(s, {
      type: 'MARK_SAVED',
      revision: revision('r2'),
      source: { handle, revision: revision('r0'), content: contentOf(s) },
    });
    expect(next.fileConflict).toBeNull();
  });
});

describe('LOAD_FILE', () => {
  it.each([
    { name: 'no stored place: the first board and its first working column', stored: null, board: 'Plot', column: 'Ideas' },
    {
      name: 'a stored place by name',
      stored: { boardName: 'Characters', boardIndex: 0, columnName: 'People', columnIndex: 3 },
      board: 'Characters',
      column: 'People',
    },
    {
      name: 'names gone: the stored indexes',
      stored: { boardName: 'Gone', boardIndex: 0, columnName: 'Gone', columnIndex: 2 },
      board: 'Plot',
      column: 'Drafts',
    },
    {
      name: 'a column out of range: the first working column',
      stored: { boardName: 'Plot', boardIndex: 0, columnName: null, columnIndex: 9 },
      board: 'Plot',
      column: 'Ideas',
    },
  ])('focuses $name', ({ stored, board, column }) => {
    if (stored) localStorage.setItem('kanban_last_active_location:path:/docs/novel.md', JSON.stringify(stored));
    const s = loaded();
    expect(s.boards[s.activeBoard]!.name).toBe(board);
    expect(s.boards[s.focusedBoardIndex]!.columns[s.focusedColumnIndex]!.name).toBe(column);
    expect(s.isDirty).toBe(false);
  });

  const unsorted = TEXT.replace('language: en', 'language: en\nauto_sort_on_load: true').replace(
    '* a draft',
    '* a draft\n\n* urgent ::!!!',
  );

  it.each([
    { name: 'an editable window is dirty after sorting', readOnly: false, dirty: true },
    { name: 'a read-only window sorts but stays clean', readOnly: true, dirty: false },
  ])('auto-sorts the active board: $name', ({ readOnly, dirty }) => {
    const s = loaded(unsorted, { readOnly });
    expect(s.boards[0]!.columns[2]!.items.map((c) => c.text)).toEqual(['urgent', 'a draft']);
    expect(s.isDirty).toBe(dirty);
    expect(s.readOnly).toBe(readOnly);
    expect(s.documentReadOnly).toBe(readOnly);
  });

  it('clears the undo steps and the conflict of the previous document', () => {
    const before = run(loaded(), [edit(1), { type: 'SET_FILE_CONFLICT', kind: 'save-conflict' }]);
    const doc = parseBoardDocument(TEXT);
    const s = documentWindowReducer(before, {
      type: 'LOAD_FILE',
      handle: pathHandle('/docs/other.md'),
      revision: revision('o1'),
      boards: doc.boards,
      settings: doc.settings,
      hasWelcomeScreenSettings: false,
    });
    expect(s.undoStack).toEqual([]);
    expect(s.fileConflict).toBeNull();
    expect(s.fileOpen).toBe(true); // kept when the action does not say
  });
});

describe('RETURN_HOME', () => {
  it('closes the document but keeps the device preferences', () => {
    const s = run(loaded(), [edit(1), { type: 'SET_BOARD_PANEL_WIDTH', width: 300 }, { type: 'RETURN_HOME' }]);
    expect(s.documentHandle).toBeNull();
    expect(s.boards).toEqual([]);
    expect(s.isDirty).toBe(false);
    expect(s.fileOpen).toBe(false);
    expect(s.undoStack).toEqual([]);
    expect(s.boardPanelWidth).toBe(300);
  });
});

describe('SET_ACTIVE_SESSION', () => {
  it('leaves the state as it is when the session does not change, so nothing is drawn again', () => {
    const s = loaded();
    expect(documentWindowReducer(s, { type: 'SET_ACTIVE_SESSION', session: null })).toBe(s);
    const session = { id: 'writing', dirty: false } as unknown as NonNullable<DocumentWindowState['activeSession']>;
    const set = documentWindowReducer(s, { type: 'SET_ACTIVE_SESSION', session });
    expect(set.activeSession).toBe(session);
    expect(documentWindowReducer(set, { type: 'SET_ACTIVE_SESSION', session: null }).activeSession).toBeNull();
  });
});
