import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { pathHandle } from '../document-handle';
import { createHarness, DOCUMENT, openIn, PATH, type Harness } from '../test/documentHarness';
import { copyFileName, copyTimestamp, createNewDocument } from './fileOperations';
import { releaseOpenMarker } from './releaseDocument';
import { saveConflictCopy, saveReadOnlyCopyOfWindow } from './saveChoices';
import { registerStoryMapCopier } from './storyMapCopy';

vi.mock('../editing', async (importOriginal) => ({
  ...(await importOriginal<typeof import('../editing')>()),
  applyDocumentAction: (await import('../test/fakeEditing')).fakeApplyDocumentAction,
}));

let h: Harness;
beforeEach(() => {
  h = createHarness();
});
afterEach(() => {
  registerStoryMapCopier(null);
  h.dispose();
});

const writes = () => h.fake.callsTo('write_file_if_unmodified').length;

describe('releasing the open marker', () => {
  it('changes only the marker line of the file as it is on disk', async () => {
    await openIn(h);
    const marked = h.backend.text(PATH)!;
    expect(await releaseOpenMarker(h.session)).toEqual({ status: 'released' });
    expect(h.backend.text(PATH)).toBe(marked.replace('file_open: true', 'file_open: false'));
    expect(h.session.getState()).toMatchObject({ fileOpen: false, isDirty: false });
  });

  it('writes nothing when the file is not marked open', async () => {
    await openIn(h);
    h.backend.seed(PATH, DOCUMENT); // another program cleared the marker
    const before = writes();
    expect(await releaseOpenMarker(h.session)).toEqual({ status: 'unchanged' });
    expect(writes()).toBe(before);
    expect(h.session.getState().fileOpen).toBe(false);
  });

  it('keeps text the model lacks when only the marker is cleared', async () => {
    const withNotes = DOCUMENT.replace('\n# Plot', '\nNotes before the boards.\n\n# Plot');
    await openIn(h, withNotes);
    await releaseOpenMarker(h.session);
    expect(h.backend.text(PATH)).toBe(withNotes);
  });

  it('saves unsaved changes with the marker cleared when asked to', async () => {
    await openIn(h, DOCUMENT.replace('language: en', 'language: en\nauto_save: false'));
    h.edit('last words');
    expect(await releaseOpenMarker(h.session, { save: true })).toEqual({ status: 'released' });
    expect(h.backend.text(PATH)).toContain('* last words');
    expect(h.backend.text(PATH)).toContain('file_open: false');
    expect(h.modelWrites().at(-1)).toMatchObject({ skipBackup: false, backupRetention: 10 });
    expect(h.session.getState()).toMatchObject({ fileOpen: false, isDirty: false });
  });

  it.each([
    {
      name: 'a failed backup',
      arrange: (x: Harness) => void (x.backend.saveBackupFailure = 'Read-only file system'),
      outcome: { status: 'backupFailed', message: 'Read-only file system' },
      conflict: null,
    },
    {
      name: 'a file changed elsewhere',
      arrange: (x: Harness) => x.backend.seed(PATH, DOCUMENT.replace('first idea', 'theirs')),
      outcome: { status: 'conflict' },
      conflict: { kind: 'save-conflict' },
    },
  ])('keeps the document open after $name', async ({ arrange, outcome, conflict }) => {
    await openIn(h, DOCUMENT.replace('language: en', 'language: en\nauto_save: false'));
    h.edit('unsaved');
    arrange(h);
    expect(await releaseOpenMarker(h.session, { save: true })).toEqual(outcome);
    expect(h.session.getState()).toMatchObject({ fileOpen: true, isDirty: true, fileConflict: conflict });
  });

  it('does nothing for a read-only window', async () => {
    await openIn(h, DOCUMENT, { readOnly: true });
    expect(await releaseOpenMarker(h.session)).toEqual({ status: 'unchanged' });
    expect(writes()).toBe(0);
  });
});

describe('copies', () => {
  it.each([
    { file: 'Novel.md', suffix: 'conflict-copy', expected: 'Novel-conflict-copy.md' },
    { file: 'notes', suffix: 'backup-failed', expected: 'notes-backup-failed.md' },
    { file: 'a.b.txt', suffix: 'conflict-copy', expected: 'a.b-conflict-copy.txt' },
    { file: '.hidden', suffix: 'conflict-copy', expected: '.hidden-conflict-copy.md' },
  ])('propose $expected for $file', ({ file, suffix, expected }) => {
    expect(copyFileName(file, suffix)).toBe(expected);
  });

  it('name read-only copies by the local time', () => {
    expect(copyTimestamp(new Date(2025, 2, 2, 14, 3, 9))).toBe('2025-03-02_14-03-09');
  });

  it("write a read-only copy of the window's version with the story map, and remember it", async () => {
    await openIn(h);
    h.backend.sidecars.set(PATH, '{"formatVersion":2}');
    h.edit('kept in the copy');
    const copy = await saveReadOnlyCopyOfWindow(h.session);
    const copyPath = '/docs/novel.readonly-copy.2025-03-02_14-03-09.md';
    expect(copy!.handle).toEqual(pathHandle(copyPath));
    expect(h.backend.text(copyPath)).toContain('* kept in the copy');
    expect(h.backend.text(copyPath)).toContain('file_open: false');
    expect(h.backend.sidecars.get(copyPath)).toBe('{"formatVersion":2}');
    await h.settle();
    expect(JSON.parse(h.backend.configFiles.get('recent-file.json')!).handle).toEqual(pathHandle(copyPath));
  });

  it('tell the writer when the story map could not follow the copy, and keep the copy', async () => {
    await openIn(h);
    h.backend.sidecars.set(PATH, '{"formatVersion":2}');
    h.backend.storyMapWriteFailure = 'Permission denied';
    const copy = await saveReadOnlyCopyOfWindow(h.session);
    expect(copy!.handle).toEqual(pathHandle('/docs/novel.readonly-copy.2025-03-02_14-03-09.md'));
    expect(h.backend.text('/docs/novel.readonly-copy.2025-03-02_14-03-09.md')).toBeDefined();
    expect(h.toasts).toEqual(['Document saved; Story Map could not be copied: Permission denied']);
  });

  it('use the story map copier the map registers', async () => {
    await openIn(h);
    const copier = vi.fn(async () => {});
    registerStoryMapCopier(copier);
    h.backend.dialogAnswers.push('/docs/novel-conflict-copy.md');
    await saveConflictCopy(h.session);
    expect(copier).toHaveBeenCalledWith(pathHandle(PATH), pathHandle('/docs/novel-conflict-copy.md'));
  });

  it('refuse to be saved over the document they copy', async () => {
    await openIn(h);
    const original = h.backend.text(PATH);
    h.edit('would replace the original');
    h.backend.dialogAnswers.push(PATH);
    await expect(saveConflictCopy(h.session)).rejects.toThrow(
      'Choose another name: a copy cannot replace the document it was made from.',
    );
    expect(h.backend.text(PATH)).toBe(original);
  });
});

describe('a new document', () => {
  it('is written from the template where the writer chose, read back and remembered', async () => {
    h.backend.dialogAnswers.push('file:///docs/My%20Story.md');
    const created = await createNewDocument('de');
    expect(h.backend.dialogRequests[0]).toMatchObject({ defaultPath: 'tessmarch.md' });
    expect(created!.handle).toEqual(pathHandle('/docs/My Story.md'));
    expect(created!.snapshot.content).toContain('language: de');
    expect(h.fake.callsTo('write_file_with_scope')).toMatchObject([{ skipBackup: true }]);
    await h.settle();
    expect(JSON.parse(h.backend.configFiles.get('recent-file.json')!).handles).toEqual([pathHandle('/docs/My Story.md')]);
  });

  it('is not made when the dialog is cancelled', async () => {
    expect(await createNewDocument('en')).toBeNull();
    expect(h.fake.callsTo('write_file_with_scope')).toEqual([]);
  });
});
