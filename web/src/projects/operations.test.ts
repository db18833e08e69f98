import 'fake-indexeddb/auto';
import { IDBFactory } from 'fake-indexeddb';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import type { DocumentHandle, DuplicatePlan, RenamePlan } from '../bridge';
import { answerProjectFilesQuery } from '../cross-file/projectFiles';
import type { DocumentSession } from '../document-state';
import { pathHandle } from '../document-handle';
import { mapRecoveryKey, readMapRecovery, writeMapRecovery } from '../story-map/store/recoveryStore';
import { installWorkspaceBackend, type WorkspaceBackend } from '../workspace/testSupport';
import { duplicateProject, renameProject } from './operations';
import { movedStorageKey, migrateDocumentStorageKeys } from './storageKeys';
import { NO_RESPONSE } from './windowQuery';

let env: WorkspaceBackend;
beforeEach(() => {
  env = installWorkspaceBackend();
  // Every test starts with an empty recovery database.
  globalThis.indexedDB = new IDBFactory();
});
afterEach(() => {
  vi.useRealTimers();
  env.restore();
});

interface Query {
  requestId: string;
  kind: string;
  paths: string[];
}
type OneAnswer = { label?: string; requestId?: string; paths?: string[]; dirtyPaths?: string[]; error?: string } | null;
type Answer = OneAnswer | OneAnswer[];

/** Document windows by label, each answering a query (or staying silent with null). */
function windows(answers: Record<string, (query: Query) => Answer | Promise<Answer>>) {
  const queries: Query[] = [];
  env.fake.answer('window.labels', () => [...Object.keys(answers), 'pdf-1']);
  env.fake.answer('event.emit', ({ event, payload }: { event: string; payload: Query }) => {
    env.backend.emitted.push({ event, payload });
    if (event !== 'project-files:query') return null;
    queries.push(payload);
    for (const [sender, answer] of Object.entries(answers)) {
      void Promise.resolve(answer(payload)).then((a) => {
        for (const one of Array.isArray(a) ? a : [a])
          if (one) env.fake.emitEvent('project-files:response', { requestId: payload.requestId, label: sender, paths: [], dirtyPaths: [], ...one }, sender);
      });
    }
    return null;
  });
  return queries;
}

const quiet = (): Answer => ({});
const NOVEL = '/books/Novel.md';
const HANDLE = pathHandle(NOVEL);
const DUP_PLAN: DuplicatePlan = {
  sourcePath: NOVEL,
  targetPath: '/books/Novel copy.md',
  knownPaths: [],
  documents: { [NOVEL]: '/books/Novel copy.md' },
  entries: [{ source: NOVEL, target: '/books/Novel copy.md', directory: false, original: 'a', content: '---\nfile_open: true\n---\n\n[me](Novel.md)\n' }],
};

function answerDuplicate() {
  let plans = 0;
  env.fake.answer('plan_project_duplicate', () => ({ ...DUP_PLAN, knownPaths: [], round: ++plans }));
  env.fake.answer('execute_project_duplicate', () => ({ handle: pathHandle('/books/Novel copy.md'), content: '', revision: { hash: 'h', size: 0, mtimeMs: 0 } }));
}

describe('the window query', () => {
  it('finishes at once when only this window is open', async () => {
    windows({ main: quiet });
    answerDuplicate();
    vi.useFakeTimers();
    await expect(duplicateProject(HANDLE)).resolves.toMatchObject({ handle: { path: '/books/Novel copy.md' } });
  });

  it.each<[string, Record<string, (q: Query) => Answer>]>([
    ['a silent window', { main: quiet, 'doc-1': () => null }],
    ['an answer to another query', { main: quiet, 'doc-1': () => ({ requestId: 'old' }) }],
    // doc-2 answers for itself and once more in the name of doc-1, which is still loading.
    ['a window answering for another', { main: quiet, 'doc-1': () => null, 'doc-2': () => [{}, { label: 'doc-1' }] }],
  ])('fails after 2000 ms on %s and calls no command', async (_name, answers) => {
    windows(answers);
    answerDuplicate();
    vi.useFakeTimers();
    const result = duplicateProject(HANDLE).then(
      () => 'done',
      (e: Error) => e.message,
    );
    await vi.advanceTimersByTimeAsync(1999);
    let settled = false;
    void result.then(() => (settled = true));
    await vi.advanceTimersByTimeAsync(0);
    expect(settled).toBe(false);
    await vi.advanceTimersByTimeAsync(1);
    expect(await result).toBe(NO_RESPONSE);
    expect(env.fake.callsTo('execute_project_duplicate')).toEqual([]);
  });
});

describe('duplicating', () => {
  it('stops before the execution when the project is unsaved in another window, not when it is only open', async () => {
    windows({ main: quiet, 'doc-1': () => ({ paths: [NOVEL], dirtyPaths: ['/books/./Novel.md'] }) });
    answerDuplicate();
    await expect(duplicateProject(HANDLE)).rejects.toThrow(`Save or finish editing this project before duplicating: ${NOVEL}`);
    expect(env.fake.callsTo('execute_project_duplicate')).toEqual([]);

    windows({ main: quiet, 'doc-1': () => ({ paths: [NOVEL] }) });
    await expect(duplicateProject(HANDLE)).resolves.toBeTruthy();
  });

  it('passes on a story map that could not be written', async () => {
    windows({ main: quiet, 'doc-1': () => ({ error: 'disk full' }) });
    answerDuplicate();
    await expect(duplicateProject(HANDLE)).rejects.toThrow('Could not save the Story Map before duplicating: disk full');
    expect(env.fake.callsTo('execute_project_duplicate')).toEqual([]);
  });

  it('plans twice with the same known paths, sends the second plan rewritten, and puts the copy first', async () => {
    env.seedRecent([NOVEL, '/books/Other.md']);
    const queries = windows({ main: quiet });
    answerDuplicate();
    await duplicateProject(HANDLE);
    const plans = env.fake.callsTo('plan_project_duplicate') as Array<{ knownPaths: string[] }>;
    expect(plans).toHaveLength(2);
    expect(plans[0]!.knownPaths).toEqual([NOVEL, '/books/Other.md']);
    expect(plans[1]!.knownPaths).toEqual(plans[0]!.knownPaths);
    const { plan } = env.fake.callsTo('execute_project_duplicate')[0] as { plan: DuplicatePlan & { round: number } };
    expect(plan.round).toBe(2);
    expect(plan.entries[0]!.content).toBe('---\nfile_open: false\n---\n\n[me](Novel%20copy.md)\n');
    expect(queries[0]).toMatchObject({ kind: 'duplicate', paths: [NOVEL] });
    const stored = JSON.parse(env.backend.configFiles.get('recent-file.json')!) as { handles: DocumentHandle[] };
    expect(stored.handles.map((h) => (h as { path: string }).path)).toEqual(['/books/Novel copy.md', NOVEL, '/books/Other.md']);
    expect(env.backend.emitted.map((e) => e.event)).toContain('project-files:changed');
  });
});

function renamePlan(extra: Partial<RenamePlan> = {}): RenamePlan {
  return {
    sourcePath: NOVEL,
    targetPath: '/books/Saga.md',
    newName: 'Saga',
    moves: [
      { source: NOVEL, target: '/books/Saga.md', kind: 'document' },
      { source: '/books/Novel.md.tessmarch-map.json', target: '/books/Saga.md.tessmarch-map.json', kind: 'storyMap' },
      { source: '/books/Novel.session.json', target: '/books/Saga.session.json', kind: 'session' },
    ],
    documentContent: '[me](Novel.md)\n',
    sessionContent: null,
    ...extra,
  };
}

const keyOf = (path: string) => mapRecoveryKey(`path:${path}`);

describe('renaming', () => {
  it('counts a document kept only on another window\'s back stack as open', async () => {
    const idle = { getState: () => ({ documentHandle: null, activeSession: null, isDirty: false }) } as unknown as DocumentSession;
    windows({
      main: quiet,
      'doc-1': async (query) => {
        const answer = await answerProjectFilesQuery(query, { session: idle, label: 'doc-1', backStack: () => [{ handle: HANDLE }], sessionDocuments: () => [], isEditingCard: () => false });
        return answer && { paths: answer.paths, dirtyPaths: answer.dirtyPaths };
      },
    });
    await expect(renameProject(renamePlan(), true)).rejects.toThrow(`Close the project or session in every window before renaming: ${NOVEL}`);
    expect(env.fake.callsTo('execute_project_rename')).toEqual([]);
  });

  it('sends the plan unchanged with the new texts, moves recent entries and stored values', async () => {
    env.seedRecent([NOVEL, '/books/Other.md']);
    localStorage.setItem(`tessmarch.storyExport:path:${NOVEL}`, 'prefs');
    windows({ main: quiet });
    env.fake.answer('execute_project_rename', () => pathHandle('/books/Saga.md'));
    const plan = renamePlan();
    await renameProject(plan, true);
    const [sent] = env.fake.callsTo('execute_project_rename') as Array<{ plan: RenamePlan; document: string | null; session: string | null }>;
    expect(sent!.plan).toEqual(plan);
    expect(sent!.document).toBe('[me](Saga.md)\n');
    expect(sent!.session).toBeNull();
    const stored = JSON.parse(env.backend.configFiles.get('recent-file.json')!) as { handles: Array<{ path: string }> };
    expect(stored.handles.map((h) => h.path)).toEqual(['/books/Saga.md', '/books/Other.md']);
    expect(localStorage.getItem('tessmarch.storyExport:path:/books/Saga.md')).toBe('prefs');
    expect(localStorage.getItem(`tessmarch.storyExport:path:${NOVEL}`)).toBeNull();
  });

  it('leaves bookmarks in the recent list alone', async () => {
    const bookmark = { kind: 'bookmark', bookmarkData: 'b64', displayName: 'Novel.md', lastKnownPath: NOVEL };
    env.backend.configFiles.set('recent-file.json', JSON.stringify({ handle: bookmark, handles: [bookmark, pathHandle('/books/Other.md')] }));
    windows({ main: quiet });
    env.fake.answer('execute_project_rename', () => pathHandle('/books/Saga.md'));
    await renameProject(renamePlan(), true);
    const stored = JSON.parse(env.backend.configFiles.get('recent-file.json')!) as { handles: unknown[] };
    expect(stored.handles).toEqual([bookmark, pathHandle('/books/Other.md')]);
  });

  it('renames a session file on its own: the windows are asked about it, no recovery copy moves', async () => {
    const queries = windows({ main: quiet });
    await writeMapRecovery(keyOf(NOVEL), { base: 'b', content: 'kept' });
    env.fake.answer('execute_project_rename', () => pathHandle('/books/Saga.session.json'));
    const plan = renamePlan({
      sourcePath: '/books/Novel.session.json',
      targetPath: '/books/Saga.session.json',
      moves: [{ source: '/books/Novel.session.json', target: '/books/Saga.session.json', kind: 'session' }],
      documentContent: null,
    });
    await renameProject(plan, true);
    expect(queries.map((q) => [q.kind, q.paths])).toEqual([['rename', ['/books/Novel.session.json']]]);
    expect(env.fake.callsTo('execute_project_rename')).toEqual([{ plan, document: null, session: null }]);
    expect(await readMapRecovery(keyOf(NOVEL))).toEqual({ base: 'b', content: 'kept' });
  });

  it('carries a recovered story map to the new key, and rolls it back when the execution fails', async () => {
    windows({ main: quiet });
    const copy = { base: 'b', content: '{"cards":[]}' };
    expect(await writeMapRecovery(keyOf(NOVEL), copy)).toBe(true);
    env.fake.fail('execute_project_rename', 'Rename failed and nothing was changed: busy');
    await expect(renameProject(renamePlan(), true)).rejects.toBe('Rename failed and nothing was changed: busy');
    expect(await readMapRecovery(keyOf('/books/Saga.md'))).toBeNull();
    expect(await readMapRecovery(keyOf(NOVEL))).toEqual(copy);

    env.fake.answer('execute_project_rename', () => pathHandle('/books/Saga.md'));
    await renameProject(renamePlan(), true);
    expect(await readMapRecovery(keyOf('/books/Saga.md'))).toEqual(copy);
    expect(await readMapRecovery(keyOf(NOVEL))).toBeNull();
  });

  it('refuses when another recovered map waits under the new name', async () => {
    windows({ main: quiet });
    await writeMapRecovery(keyOf(NOVEL), { base: 'b', content: 'mine' });
    await writeMapRecovery(keyOf('/books/Saga.md'), { base: 'b', content: 'theirs' });
    await expect(renameProject(renamePlan(), true)).rejects.toThrow(
      'A different recovered Story Map exists for /books/Saga.md. Open and recover it or choose another name.',
    );
    expect(env.fake.callsTo('execute_project_rename')).toEqual([]);
    expect(await readMapRecovery(keyOf('/books/Saga.md'))).toEqual({ base: 'b', content: 'theirs' });
  });
});

describe('per-document storage keys', () => {
  const pairs = [['/b/Novel.md', '/b/Saga.md']] as const;
  it.each([
    ['/b/Novel.md', '/b/Saga.md'],
    ['tessmarch.storyExport:path:/b/Novel.md', 'tessmarch.storyExport:path:/b/Saga.md'],
    ['prefs./b/Novel.md:board:1', 'prefs./b/Saga.md:board:1'],
    ['x:/b/Novel.md.bak', null],
    ['x/b/Novel.md', null],
    ['x:/b/Novel.mdx:1', null],
  ])('%s', (key, moved) => expect(movedStorageKey(key, pairs)).toBe(moved));

  it('moves the encoded form between colons', () => {
    const encoded = encodeURIComponent('/b/Novel.md');
    localStorage.setItem(`kanban:${encoded}:columns`, 'v');
    localStorage.setItem(`kanban:x${encoded}:columns`, 'kept');
    migrateDocumentStorageKeys('/b/Novel.md', '/b/Saga.md');
    expect(localStorage.getItem(`kanban:${encodeURIComponent('/b/Saga.md')}:columns`)).toBe('v');
    expect(localStorage.getItem(`kanban:x${encoded}:columns`)).toBe('kept');
  });
});
