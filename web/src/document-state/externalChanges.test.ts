import { afterEach, describe, expect, it, vi } from 'vitest';
import { createHarness, DOCUMENT, firstCardText, openIn, PATH, type Harness } from '../test/documentHarness';

vi.mock('../editing', async (importOriginal) => ({
  ...(await importOriginal<typeof import('../editing')>()),
  applyDocumentAction: (await import('../test/fakeEditing')).fakeApplyDocumentAction,
}));

let h: Harness;
afterEach(() => h.dispose());

const EXTERNAL = DOCUMENT.replace('first idea', 'changed elsewhere');
const RELOADED = 'File changed externally - reloaded';
const reads = () => h.fake.callsTo('read_file_snapshot_with_scope').length;

async function opened(options: Parameters<typeof createHarness>[0] = {}, text = DOCUMENT) {
  h = createHarness(options);
  await openIn(h, text);
  await h.advance(600); // the notice of the window's own marker write
}

describe('a change made elsewhere', () => {
  it('reloads a clean document, keeping the open marker and the read-only state', async () => {
    await opened();
    h.backend.writeExternally(PATH, EXTERNAL);
    await h.advance(500);
    expect(firstCardText(h)).toBe('changed elsewhere');
    expect(h.toasts).toEqual([RELOADED]);
    expect(h.session.getState()).toMatchObject({ fileOpen: true, readOnly: false, isDirty: false, fileConflict: null });
  });

  it('waits 500 ms after the last of a burst of notices and reads the file once', async () => {
    await opened();
    const before = reads();
    for (let i = 0; i < 4; i++) {
      h.backend.writeExternally(PATH, EXTERNAL.replace('elsewhere', `elsewhere ${i}`));
      await h.advance(200);
    }
    expect(reads()).toBe(before);
    await h.advance(300);
    expect(reads()).toBe(before + 1);
    expect(firstCardText(h)).toBe('changed elsewhere 3');
  });

  it('holds unsaved changes in an external-change conflict instead of reloading', async () => {
    await opened({}, DOCUMENT.replace('language: en', 'language: en\nauto_save: false'));
    h.edit('my unsaved words');
    h.backend.writeExternally(PATH, EXTERNAL);
    await h.advance(500);
    expect(h.session.getState().fileConflict).toEqual({ kind: 'external-change' });
    expect(firstCardText(h)).toBe('my unsaved words');
    expect(h.backend.text(PATH)).toBe(EXTERNAL);
    expect(h.toasts).toEqual([]);
    await h.session.manualSave();
    expect(h.backend.text(PATH)).toBe(EXTERNAL);
  });

  it('holds a clean document in conflict while a card editor is open', async () => {
    await opened({ isEditingCard: () => true });
    h.backend.writeExternally(PATH, EXTERNAL);
    await h.advance(500);
    expect(h.session.getState().fileConflict).toEqual({ kind: 'external-change' });
    expect(firstCardText(h)).toBe('first idea');
  });

  it('ignores a notice that leaves the content as it was', async () => {
    await opened();
    h.backend.writeExternally(PATH, h.backend.text(PATH)!); // touched, not changed
    await h.advance(500);
    expect(h.toasts).toEqual([]);
    expect(h.session.getState().fileConflict).toBeNull();
  });
});

describe("the window's own saves", () => {
  it('ignore the notice whose revision is the one the save answered', async () => {
    await opened();
    h.edit('saved here');
    await h.advance(300);
    const before = reads();
    await h.advance(500);
    expect(reads()).toBe(before + 1);
    expect(h.toasts).toEqual([]);
    expect(h.session.getState()).toMatchObject({ fileConflict: null, isDirty: false });
  });

  it('do not hide a change made elsewhere right after them', async () => {
    await opened();
    h.edit('saved here');
    await h.advance(300);
    // Within the debounce of our own save's notice, another program writes the file.
    await h.advance(100);
    h.backend.writeExternally(PATH, EXTERNAL);
    await h.advance(500);
    expect(firstCardText(h)).toBe('changed elsewhere');
    expect(h.toasts).toEqual([RELOADED]);
  });

  it('do not hide a change made elsewhere when unsaved edits are held', async () => {
    await opened({}, DOCUMENT.replace('language: en', 'language: en\nauto_save: false'));
    h.edit('saved here');
    await h.session.manualSave();
    h.edit('not saved yet');
    h.backend.writeExternally(PATH, EXTERNAL);
    await h.advance(500);
    expect(h.session.getState().fileConflict).toEqual({ kind: 'external-change' });
  });
});

describe('saves announced by other windows', () => {
  it('are handled like a notice of the watch', async () => {
    await opened();
    h.backend.seed(PATH, EXTERNAL); // written without a watch notice reaching us
    h.fake.emitEvent('document:file-saved', { path: PATH, windowLabel: 'doc-2' });
    await h.advance(500);
    expect(firstCardText(h)).toBe('changed elsewhere');
  });

  it.each([
    { name: 'this window', payload: { path: PATH, windowLabel: 'main' } },
    { name: 'another document', payload: { path: '/docs/other.md', windowLabel: 'doc-2' } },
  ])('are not read when they come from $name', async ({ payload }) => {
    await opened();
    const before = reads();
    h.fake.emitEvent('document:file-saved', payload);
    await h.advance(500);
    expect(reads()).toBe(before);
  });
});

describe('the watch', () => {
  it('follows the open document and ends with the session', async () => {
    await opened();
    expect(h.backend.watchedPaths()).toEqual([PATH]);
    h.backend.seed('/docs/other.md', DOCUMENT);
    await h.session.openDocument({ kind: 'path', path: '/docs/other.md' });
    await h.settle();
    expect(h.backend.watchedPaths()).toEqual(['/docs/other.md']);
    h.session.dispose();
    await h.settle();
    expect(h.backend.watchedPaths()).toEqual([]);
  });
});
