import { render, screen } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it } from 'vitest';
import { pathHandle } from '../document-handle';
import { createDocumentSession, type DocumentSession } from '../document-state';
import { initTranslations } from '../i18n';
import { LoadProgressOverlay } from './LoadProgressOverlay';
import { loadProgressStore, formatLoadSize, LARGE_DOCUMENT_CHARACTERS } from './loadProgress';
import { loadReadDocument, openFirstDocument } from './openFlow';
import { documentText, installWorkspaceBackend, type WorkspaceBackend } from './testSupport';

initTranslations('en');

const PATH = '/docs/novel.md';
const HANDLE = pathHandle(PATH);

let env: WorkspaceBackend;
let session: DocumentSession;
let phases: string[];
let stopWatching: () => void;

beforeEach(() => {
  env = installWorkspaceBackend();
  session = createDocumentSession({ windowLabel: 'main' });
  phases = [];
  stopWatching = loadProgressStore.subscribe((s) => phases.push(s.active ? s.phase : 'hidden'));
});

afterEach(async () => {
  await session.whenIdle();
  stopWatching();
  session.dispose();
  env.restore();
});

const snapshotOf = (text: string) => {
  env.backend.seed(PATH, text);
  return { content: text, revision: env.backend.revisionOf(PATH) };
};

describe('loading progress of the welcome screen’s loads', () => {
  it.each([
    { length: LARGE_DOCUMENT_CHARACTERS, shown: ['parsing', 'rendering', 'hidden'] },
    { length: LARGE_DOCUMENT_CHARACTERS - 1, shown: [] },
  ])('a document of $length characters shows $shown', async ({ length, shown }) => {
    const text = documentText({ length });
    expect(text).toHaveLength(length);
    await loadReadDocument(session, HANDLE, snapshotOf(text), false);
    expect(phases).toEqual(shown);
    expect(session.getState().boards[0]!.name).toBe('Plot');
    expect(loadProgressStore.getState().active).toBe(false);
  });

  it('shows the size of a large document in the overlay', () => {
    loadProgressStore.setState({ active: true, phase: 'parsing', documentName: 'novel.md', bytes: 1_500_000 });
    const view = render(<LoadProgressOverlay />);
    expect(screen.getByRole('status')).toHaveTextContent('novel.md');
    expect(screen.getByRole('status')).toHaveTextContent('Reading boards and cards · 1.4 MB');
    view.unmount();
    loadProgressStore.setState({ active: false, phase: 'reading', documentName: '', bytes: null });
  });

  it.each([
    { bytes: 1023, text: '1 KB' },
    { bytes: 1024 * 1024 - 1, text: '1024 KB' },
    { bytes: 1024 * 1024, text: '1.0 MB' },
  ])('$bytes characters read as $text', ({ bytes, text }) => {
    expect(formatLoadSize(bytes)).toBe(text);
  });
});

describe('loading a document read by the welcome screen', () => {
  it('stops before a document another window holds open and writes nothing', async () => {
    const result = await loadReadDocument(session, HANDLE, snapshotOf(documentText({ fileOpen: true })), false);
    expect(result).toBe('markedOpenElsewhere');
    expect(session.getState().documentHandle).toBeNull();
    expect(env.fake.callsTo('write_file_if_unmodified')).toEqual([]);
  });

  it('opens a held document read-only when asked, without writing it', async () => {
    const text = documentText({ fileOpen: true });
    expect(await loadReadDocument(session, HANDLE, snapshotOf(text), true)).toBe('loaded');
    await session.whenIdle();
    expect(session.getState()).toMatchObject({ readOnly: true, fileOpen: false });
    expect(env.backend.text(PATH)).toBe(text);
  });

  it('marks an editable document open by its one marker line, without a backup', async () => {
    const text = documentText();
    await loadReadDocument(session, HANDLE, snapshotOf(text), false);
    await session.whenIdle();
    expect(env.backend.text(PATH)).toBe(text.replace('file_open: false', 'file_open: true'));
    const writes = env.fake.callsTo('write_file_if_unmodified') as Array<{ skipBackup?: boolean }>;
    expect(writes).toHaveLength(1);
    expect(writes[0]!.skipBackup).toBe(true);
    expect(env.backend.backups).toEqual([]);
    expect(session.getState()).toMatchObject({ readOnly: false, fileOpen: true, isDirty: false });
  });
});

describe('opening the window’s first document', () => {
  const toasts: string[] = [];
  const notify = (text: string) => void toasts.push(text);
  afterEach(() => {
    toasts.length = 0;
  });

  it.each([
    { length: LARGE_DOCUMENT_CHARACTERS, shown: ['reading', 'parsing', 'rendering', 'hidden'] },
    { length: LARGE_DOCUMENT_CHARACTERS - 1, shown: ['reading', 'hidden'] },
  ])('keeps the progress up past reading only for a large document ($length)', async ({ length, shown }) => {
    env.backend.seed(PATH, documentText({ length }));
    expect(await openFirstDocument(session, HANDLE, { notify })).toBe(true);
    expect(phases).toEqual(shown);
  });

  it('writes an editable document back once with its marker and leaves a read-only one alone', async () => {
    const text = documentText();
    env.backend.seed(PATH, text);
    await openFirstDocument(session, HANDLE, { readOnly: true, notify });
    await session.whenIdle();
    expect(env.fake.callsTo('write_file_if_unmodified')).toEqual([]);

    const other = createDocumentSession({ windowLabel: 'doc-1' });
    await openFirstDocument(other, HANDLE, { notify });
    await other.whenIdle();
    expect(env.fake.callsTo('write_file_if_unmodified')).toHaveLength(1);
    expect(env.backend.text(PATH)).toContain('file_open: true');
    other.dispose();
  });

  it('opens a document held elsewhere read-only and says so', async () => {
    env.backend.seed(PATH, documentText({ fileOpen: true }));
    await openFirstDocument(session, HANDLE, { notify });
    expect(session.getState().readOnly).toBe(true);
    expect(toasts).toEqual(['This file appears to be open elsewhere, so it was opened read-only.']);
  });

  it('opens for editing a document whose marker this window itself left when its page ended', async () => {
    env.backend.seed(PATH, documentText({ fileOpen: true }));
    await openFirstDocument(session, HANDLE, { notify, ownsOpenMarker: true });
    expect(session.getState().readOnly).toBe(false);
    expect(toasts).toEqual([]);
  });

  it('applies a session location by names and an index record as it is', async () => {
    const text = documentText().replace('## Archive', '## Drafts\n\n* a\n* b\n\n## Archive');
    env.backend.seed(PATH, text);
    await openFirstDocument(session, HANDLE, { notify, restoreState: { boardName: 'Plot', columnName: 'Drafts', cardIndex: 1 } });
    expect(session.getState()).toMatchObject({ focusedColumnIndex: 1, focusedItemIndex: 1 });

    const other = createDocumentSession({ windowLabel: 'doc-2' });
    await openFirstDocument(other, HANDLE, { notify, readOnly: true, restoreState: { activeBoard: 0, focusedColumnIndex: 2, focusedItemIndex: null } });
    expect(other.getState()).toMatchObject({ focusedColumnIndex: 2, focusedItemIndex: null });
    other.dispose();
  });

  it('reports a failed read and keeps the window empty', async () => {
    expect(await openFirstDocument(session, pathHandle('/docs/missing.md'), { notify })).toBe(false);
    expect(toasts).toEqual([
      'Could not open file: read_file_content failed for /docs/missing.md: No such file or directory (os error 2)',
    ]);
    expect(session.getState().documentHandle).toBeNull();
    expect(loadProgressStore.getState().active).toBe(false);
  });
});
