import { afterEach, beforeEach, describe, expect, it } from 'vitest';
import { pathHandle } from '../document-handle';
import { createDocumentSession, type DocumentSession } from '../document-state';
import { initTranslations } from '../i18n';
import type { BackEntry } from './backStack';
import { switchDocument, type SwitchContext } from './documentSwitch';
import { documentText, installWorkspaceBackend, type WorkspaceBackend } from './testSupport';

initTranslations('en');

const A = '/docs/a.md';
const B = '/docs/b.md';

let env: WorkspaceBackend;
let session: DocumentSession;
let context: SwitchContext;
let toasts: string[];

beforeEach(async () => {
  env = installWorkspaceBackend();
  session = createDocumentSession({ windowLabel: 'main' });
  toasts = [];
  const box: { stack: BackEntry[] } = { stack: [] };
  context = {
    session,
    notify: (t) => void toasts.push(t),
    get backStack() {
      return box.stack;
    },
    setBackStack: (stack) => {
      box.stack = stack;
    },
  };
  env.backend.seed(A, documentText({ board: 'Alpha' }));
  env.backend.seed(B, documentText({ board: 'Beta' }));
  await session.openDocument(pathHandle(A));
  await session.whenIdle();
});

afterEach(async () => {
  await session.whenIdle();
  session.dispose();
  env.restore();
  document.body.innerHTML = '';
});

const editFirstCard = (text: string) =>
  session.dispatch({ type: 'EDIT_ITEM', boardIndex: 0, columnIndex: 0, itemIndex: 0, item: { text } });

describe('switching documents inside the window', () => {
  it('saves the current document with its marker cleared, then opens the other one marked open', async () => {
    editFirstCard('changed before leaving');
    expect(await switchDocument(context, pathHandle(B), { stackBehavior: 'push' })).toBe(true);
    await session.whenIdle();
    expect(env.backend.text(A)).toContain('changed before leaving');
    expect(env.backend.text(A)).toContain('file_open: false');
    expect(env.backend.text(B)).toContain('file_open: true');
    expect(session.getState().boards[0]!.name).toBe('Beta');
    expect(context.backStack.map((e) => e.handle)).toEqual([pathHandle(A)]);
  });

  it('opens a document held elsewhere read-only and leaves its file alone', async () => {
    const held = documentText({ fileOpen: true, board: 'Held' });
    env.backend.seed(B, held);
    await switchDocument(context, pathHandle(B));
    await session.whenIdle();
    expect(session.getState().readOnly).toBe(true);
    expect(env.backend.text(B)).toBe(held);
    expect(toasts).toEqual(['This file appears to be open elsewhere, so it was opened read-only.']);
  });

  it.each([
    {
      name: 'an open card editor',
      setup: () => {
        document.body.innerHTML = '<textarea data-file-draft-editor></textarea>';
      },
      toast: 'Finish or cancel the card you are editing before switching documents.',
    },
    {
      name: 'a file conflict',
      setup: () => session.dispatch({ type: 'SET_FILE_CONFLICT', kind: 'external-change' }),
      toast: 'Resolve the file conflict before switching documents.',
    },
  ])('stays on the current document with $name', async ({ setup, toast }) => {
    setup();
    expect(await switchDocument(context, pathHandle(B))).toBe(false);
    expect(toasts).toEqual([toast]);
    expect(session.getState().boards[0]!.name).toBe('Alpha');
    expect(env.backend.text(B)).toContain('file_open: false');
  });

  it('stays when the save before leaving meets a changed file', async () => {
    editFirstCard('mine');
    env.backend.seed(A, documentText({ board: 'Changed elsewhere' }));
    expect(await switchDocument(context, pathHandle(B))).toBe(false);
    expect(toasts).toEqual(['The document could not be saved before switching, so it stays open.']);
    expect(session.getState().fileConflict).toEqual({ kind: 'save-conflict' });
  });

  it('reports a file it cannot read and changes nothing', async () => {
    expect(await switchDocument(context, pathHandle('/docs/gone.md'))).toBe(false);
    expect(toasts[0]).toMatch(/^Could not open file: /);
    expect(env.backend.text(A)).toContain('file_open: true');
  });

  it('shows only the place when the document is the current one', async () => {
    const writes = env.fake.callsTo('write_file_if_unmodified').length;
    expect(await switchDocument(context, pathHandle(A), { restoreState: { activeBoard: 0, focusedColumnIndex: 1 } })).toBe(true);
    expect(session.getState().focusedColumnIndex).toBe(1);
    expect(env.fake.callsTo('write_file_if_unmodified')).toHaveLength(writes);
  });
});
