import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { pathHandle } from '../document-handle';
import { createHarness, DOCUMENT, firstCardText, openIn, PATH, type Harness } from '../test/documentHarness';
import { MANUAL_SAVE_REQUEST_EVENT } from './documentSession';
import { overwriteOriginal, saveConflictCopy } from './saveChoices';
import { sameRevision } from './revisions';

vi.mock('../editing', async (importOriginal) => ({
  ...(await importOriginal<typeof import('../editing')>()),
  applyDocumentAction: (await import('../test/fakeEditing')).fakeApplyDocumentAction,
}));

let h: Harness;
beforeEach(() => {
  h = createHarness();
});
afterEach(() => h.dispose());

const withSettings = (lines: string) => DOCUMENT.replace('language: en', `language: en\n${lines}`);

function changedLines(before: string, after: string): Array<[string, string]> {
  const a = before.split('\n');
  const b = after.split('\n');
  expect(b).toHaveLength(a.length);
  return a.flatMap((line, i) => (line === b[i] ? [] : [[line, b[i]!] as [string, string]]));
}

describe('opening for editing', () => {
  it('marks the file open by changing one line, without a backup, and stays clean', async () => {
    await openIn(h);
    expect(changedLines(DOCUMENT, h.backend.text(PATH)!)).toEqual([['file_open: false', 'file_open: true']]);
    expect(h.fake.callsTo('write_file_if_unmodified')).toMatchObject([{ skipBackup: true }]);
    expect(h.backend.backups).toEqual([]);
    const state = h.session.getState();
    expect(sameRevision(state.fileRevision, h.backend.revisionOf(PATH))).toBe(true);
    expect(state).toMatchObject({ isDirty: false, fileOpen: true, readOnly: false });
    // The notice of that write is our own: nothing is reloaded or held in conflict.
    await h.advance(600);
    expect(h.toasts).toEqual([]);
    expect(h.session.getState().fileConflict).toBeNull();
  });

  it('gives a file without front matter a block holding only the marker', async () => {
    const body = '# Plot\n\n## Ideas\n\n* first idea\n';
    await openIn(h, body);
    expect(h.backend.text(PATH)).toBe(`---\nfile_open: true\n---\n${body}`);
  });

  it.each([
    { name: 'asked read-only', text: DOCUMENT, options: { readOnly: true }, markedElsewhere: false },
    { name: 'marked open elsewhere', text: DOCUMENT.replace('file_open: false', 'file_open: true'), options: {}, markedElsewhere: true },
  ])('never writes a document opened read-only ($name)', async ({ text, options, markedElsewhere }) => {
    const result = await openIn(h, text, options);
    expect(result).toEqual({ readOnly: true, markedOpenElsewhere: markedElsewhere });
    h.edit('changed in a read-only window');
    await h.session.manualSave();
    await h.advance(5000);
    expect(h.fake.callsTo('write_file_if_unmodified')).toEqual([]);
    expect(h.backend.text(PATH)).toBe(text);
  });
});

describe('auto-save', () => {
  it('waits until the delay after the last change, then saves the latest text once', async () => {
    await openIn(h);
    h.edit('one');
    await h.advance(200);
    h.edit('two');
    await h.advance(200);
    h.edit('three');
    await h.advance(299);
    expect(h.modelWrites()).toEqual([]);
    await h.advance(1);
    expect(h.modelWrites()).toHaveLength(1);
    expect(h.backend.text(PATH)).toContain('* three');
    expect(h.backend.text(PATH)).toContain('file_open: true');
    expect(h.session.getState().isDirty).toBe(false);
    expect(h.backend.emitted).toContainEqual({ event: 'document:file-saved', payload: { path: PATH, windowLabel: 'main' } });
  });

  it("uses the document's own delay", async () => {
    await openIn(h, withSettings('auto_save_delay_ms: 1000'));
    h.edit('slow');
    await h.advance(999);
    expect(h.modelWrites()).toEqual([]);
    await h.advance(1);
    expect(h.modelWrites()).toHaveLength(1);
  });

  it('writes nothing with auto_save off until a manual save', async () => {
    await openIn(h, withSettings('auto_save: false'));
    h.edit('kept for later');
    await h.advance(10_000);
    expect(h.modelWrites()).toEqual([]);
    window.dispatchEvent(new Event(MANUAL_SAVE_REQUEST_EVENT));
    await h.settle();
    expect(h.modelWrites()).toHaveLength(1);
    expect(h.backend.text(PATH)).toContain('* kept for later');
  });

  it('keeps an edit made while a slow save runs dirty, and saves it next without a false conflict', async () => {
    await openIn(h);
    const release = h.backend.holdWrites();
    h.edit('one');
    await h.tick(300);
    expect(h.backend.heldWrites).toBe(1);
    h.edit('two');
    // The second timer fires while the first save still waits for the file system.
    await h.tick(300);
    release();
    await h.settle();
    expect(h.backend.text(PATH)).toContain('* one');
    expect(h.session.getState().isDirty).toBe(true);
    await h.advance(300);
    expect(h.backend.text(PATH)).toContain('* two');
    expect(h.session.getState()).toMatchObject({ isDirty: false, fileConflict: null });
    expect(h.modelWrites()).toHaveLength(2);
  });

  it('ignores the answer of a save for a document the window no longer shows', async () => {
    await openIn(h);
    h.backend.seed('/docs/other.md', DOCUMENT.replace('first idea', 'other idea'));
    const release = h.backend.holdWrites();
    h.edit('late');
    await h.tick(300);
    expect(h.backend.heldWrites).toBe(1);
    const opening = h.session.openDocument(pathHandle('/docs/other.md'));
    release();
    await opening;
    await h.settle();
    const state = h.session.getState();
    expect(state.documentHandle).toEqual(pathHandle('/docs/other.md'));
    expect(firstCardText(h)).toBe('other idea');
    expect(state.isDirty).toBe(false);
    expect(sameRevision(state.fileRevision, h.backend.revisionOf('/docs/other.md'))).toBe(true);
    expect(h.backend.text(PATH)).toContain('* late');
  });

  it('reports a failed save in a toast and stays dirty until the next change saves', async () => {
    await openIn(h);
    h.backend.files.delete(PATH);
    h.edit('lost file');
    await h.advance(300);
    expect(h.toasts).toEqual([expect.stringMatching(/^Auto-save failed: read_file_content failed for \/docs\/novel\.md/)]);
    expect(h.session.getState().isDirty).toBe(true);
    h.backend.seed(PATH, h.session.lastDiskText);
    h.edit('found again');
    await h.advance(300);
    expect(h.backend.text(PATH)).toContain('* found again');
  });
});

describe('manual save', () => {
  it.each([
    { name: 'the native menu', request: (x: Harness) => x.fake.emitEvent('native-save', null) },
    { name: 'a save request event', request: () => window.dispatchEvent(new Event(MANUAL_SAVE_REQUEST_EVENT)) },
  ])('saves at once when asked through $name, cancelling the pending auto-save', async ({ request }) => {
    await openIn(h);
    h.edit('now');
    request(h);
    await h.settle();
    expect(h.modelWrites()).toHaveLength(1);
    await h.advance(1000);
    expect(h.modelWrites()).toHaveLength(1);
  });

  it('saves a second request made while the first one waits for the file system', async () => {
    await openIn(h, withSettings('auto_save: false'));
    const release = h.backend.holdWrites();
    h.edit('one');
    const first = h.session.manualSave();
    await h.tick(0);
    h.edit('two');
    const second = h.session.manualSave();
    release();
    await Promise.all([first, second]);
    expect(h.modelWrites()).toHaveLength(2);
    expect(h.backend.text(PATH)).toContain('* two');
    expect(h.session.getState()).toMatchObject({ isDirty: false, fileConflict: null });
  });

  it('does nothing for a clean document', async () => {
    await openIn(h);
    await h.session.manualSave();
    expect(h.modelWrites()).toEqual([]);
  });
});

describe('a save conflict', () => {
  const EXTERNAL = DOCUMENT.replace('first idea', 'written on another device');

  async function inConflict() {
    await openIn(h);
    h.backend.seed(PATH, EXTERNAL); // a change the watcher did not report
    h.edit('mine');
    await h.advance(300);
  }

  it('writes nothing, stops saving and refuses undo until resolved', async () => {
    await inConflict();
    expect(h.session.getState().fileConflict).toEqual({ kind: 'save-conflict' });
    expect(h.backend.text(PATH)).toBe(EXTERNAL);
    h.edit('more of mine');
    await h.advance(2000);
    await h.session.manualSave();
    expect(h.modelWrites()).toHaveLength(1);
    const before = h.session.getState();
    h.dispatch({ type: 'UNDO' });
    expect(h.session.getState()).toBe(before);
  });

  it('keeps both versions through a conflict copy', async () => {
    await inConflict();
    h.backend.dialogAnswers.push('/docs/novel-conflict-copy.md');
    const copy = await saveConflictCopy(h.session);
    expect(h.backend.dialogRequests[0]).toMatchObject({
      defaultPath: '/docs/novel-conflict-copy.md',
      filters: [{ name: 'Markdown', extensions: ['md'] }],
    });
    expect(copy!.handle).toEqual(pathHandle('/docs/novel-conflict-copy.md'));
    expect(h.backend.text('/docs/novel-conflict-copy.md')).toContain('* mine');
    expect(h.backend.text('/docs/novel-conflict-copy.md')).toContain('file_open: false');
    expect(h.backend.text(PATH)).toBe(EXTERNAL);
  });

  it('overwrites the original on request, keeping the other version as a backup', async () => {
    await inConflict();
    expect(await overwriteOriginal(h.session)).toBe(true);
    expect(h.backend.text(PATH)).toContain('* mine');
    expect(h.backend.backups.map((b) => b.content)).toEqual([EXTERNAL]);
    expect(h.session.getState()).toMatchObject({ fileConflict: null, isDirty: false });
  });

  it('reloads the file on request', async () => {
    await inConflict();
    await h.session.reloadFromDisk();
    expect(firstCardText(h)).toBe('written on another device');
    expect(h.session.getState()).toMatchObject({ fileConflict: null, isDirty: false, fileOpen: true });
  });
});
