import 'fake-indexeddb/auto';
import { IDBFactory } from 'fake-indexeddb';
import { render, screen } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import type { DocumentHandle } from '../../bridge';
import { initTranslations } from '../../i18n';
import { encodeLayout } from '../model/encode';
import { freshLayout } from '../model/fresh';
import { signature } from '../model/signature';
import type { StoryMapLayout } from '../model/types';
import { card, documentOf, reparsed } from '../testing/boards';
import { fakeWorkerFactory } from '../testing/fakeWorker';
import { StoryMapStatus } from '../view/StoryMapStatus';
import { LayoutWorkerClient } from '../worker/layoutClient';
import { CONFLICT } from './messages';
import { mapRecoveryKey, readMapRecovery, writeMapRecovery } from './recoveryStore';
import { flushStoryMapWrites, saveStoryMapNow } from './registry';
import { BOTH_FAILED, SAVE_DEBOUNCE_MS } from './saveQueue';
import { StoryMapStore, UNDO_LIMIT, type MapBridge } from './storyMapStore';

initTranslations('en');

const HANDLE: DocumentHandle = { kind: 'path', path: '/books/Novel.md' };
const KEY = mapRecoveryKey('path:/books/Novel.md');

interface Write {
  expected: string | null;
  content: string;
  preserve: boolean;
}

/** The side file as the backend keeps it: compare-and-swap writes, kept texts on preserve. */
class FakeDisk implements MapBridge {
  text: string | null = null;
  readError: string | null = null;
  writeError: string | null = null;
  readonly writes: Write[] = [];
  readonly recoveryFiles: string[] = [];

  async read(): Promise<string | null> {
    if (this.readError) throw this.readError;
    return this.text;
  }

  async write(_handle: DocumentHandle, expected: string | null, content: string, preserve: boolean): Promise<void> {
    this.writes.push({ expected, content, preserve });
    if (this.writeError) throw this.writeError;
    const unreadable = this.readError !== null && expected === null && preserve;
    if (!unreadable && expected !== this.text) throw CONFLICT;
    if (content === this.text) return;
    if (preserve && (this.text !== null || unreadable)) this.recoveryFiles.push(this.text ?? '<unreadable bytes>');
    this.readError = null;
    this.text = content;
  }
}

let boards = documentOf(6);
let disk: FakeDisk;
const stores: StoryMapStore[] = [];

function makeStore(): StoryMapStore {
  const { factory } = fakeWorkerFactory();
  const store = new StoryMapStore({
    handle: HANDLE,
    boards: () => boards,
    readOnly: () => false,
    bridge: disk,
    createClient: () => new LayoutWorkerClient(factory),
    storage: localStorage,
    settle: () => Promise.resolve(),
  });
  stores.push(store);
  return store;
}

// The database runs its callbacks on immediates, which the fake clock leaves alone.
const nextImmediate = (globalThis as unknown as { setImmediate: (run: () => void) => void }).setImmediate;

/** Lets promises, the fake workers and the database run, without moving the clock. */
async function turns(n = 30): Promise<void> {
  for (let i = 0; i < n; i++) await new Promise<void>((resolve) => nextImmediate(resolve));
}

async function until(condition: () => boolean): Promise<void> {
  for (let i = 0; i < 400 && !condition(); i++) await turns(1);
  expect(condition()).toBe(true);
}

async function loaded(): Promise<StoryMapStore> {
  const store = makeStore();
  await store.load();
  await turns();
  return store;
}

/** Runs the debounce out and waits until the queue has nothing left to do. */
async function settleSaves(): Promise<void> {
  await turns();
  await vi.advanceTimersByTimeAsync(SAVE_DEBOUNCE_MS);
  await turns();
}

function moved(layout: StoryMapLayout, by: number): StoryMapLayout {
  const id = Object.keys(layout.nodes).find((k) => layout.nodes[k]!.kind === 'card')!;
  return { ...layout, nodes: { ...layout.nodes, [id]: { ...layout.nodes[id]!, x: layout.nodes[id]!.x + by } } };
}

beforeEach(() => {
  vi.useFakeTimers({ toFake: ['setTimeout', 'clearTimeout', 'Date'] });
  globalThis.indexedDB = new IDBFactory();
  localStorage.clear();
  boards = documentOf(6);
  disk = new FakeDisk();
});

afterEach(async () => {
  for (const store of stores.splice(0)) await store.close();
  vi.useRealTimers();
});

describe('saving the map', () => {
  it('writes twenty drags within half a second once, 600 ms after the last', async () => {
    const store = await loaded();
    await settleSaves();
    const before = disk.writes.length;
    for (let i = 1; i <= 20; i++) {
      store.update(moved(store.layout!, i), true);
      await vi.advanceTimersByTimeAsync(25);
    }
    await turns();
    await vi.advanceTimersByTimeAsync(SAVE_DEBOUNCE_MS - 26);
    await turns();
    expect(disk.writes.length).toBe(before);
    await vi.advanceTimersByTimeAsync(1);
    await until(() => disk.writes.length === before + 1);
    await settleSaves();
    expect(disk.writes.length).toBe(before + 1);
    expect(store.getState().saved).toBe(true);
    expect(await readMapRecovery(KEY)).toBeNull();
  });

  it('holds a due write back while the canvas asks, before encoding and before writing, and a flush does not wait', async () => {
    const store = await loaded();
    await settleSaves();
    const before = disk.writes.length;
    const held: (() => void)[] = [];
    store.deferSavesWith((write) => held.push(write));
    store.update(moved(store.layout!, 5), true);
    await settleSaves();
    expect(held).toHaveLength(1);
    // Let go once: the map is encoded, and the write waits again.
    held.shift()!();
    await until(() => held.length === 1);
    expect(disk.writes.length).toBe(before);
    expect(store.getState().saved).toBe(false);
    held.shift()!();
    await until(() => disk.writes.length === before + 1);

    store.update(moved(store.layout!, 9), true);
    await settleSaves();
    expect(held).toHaveLength(1);
    await store.flush();
    expect(disk.writes.length).toBe(before + 2);
    expect(store.getState().saved).toBe(true);
    // What was held back finds nothing left to do.
    for (const write of held.splice(0)) write();
    await settleSaves();
    expect(disk.writes.length).toBe(before + 2);
    expect(held).toHaveLength(0);
  });

  it('writes the newest map when a debounce comes due while the last write waits for a gesture', async () => {
    const store = await loaded();
    await settleSaves();
    const held: (() => void)[] = [];
    store.deferSavesWith((write) => held.push(write));
    store.update(moved(store.layout!, 5), true);
    await settleSaves();
    held.shift()!();
    await until(() => held.length === 1);
    const newest = moved(store.layout!, 9);
    store.update(newest, true);
    await settleSaves();
    expect(held).toHaveLength(2);
    // The newer map is encoded in its turn, and waits to be written like the first.
    for (let i = 0; i < 5 && !store.getState().saved; i++) {
      for (const write of held.splice(0)) write();
      await turns();
    }
    expect(store.getState().saved).toBe(true);
    await store.flush();
    await store.close();
    const card = Object.keys(newest.nodes).find((k) => newest.nodes[k]!.kind === 'card')!;
    expect((await loaded()).layout!.nodes[card]!.x).toBe(newest.nodes[card]!.x);
  });

  it('writes nothing for a viewport-only change but remembers it on the device', async () => {
    const store = await loaded();
    await settleSaves();
    const before = disk.writes.length;
    store.updateViewport({ x: 12, y: 34, zoom: 0.5 });
    await settleSaves();
    await vi.advanceTimersByTimeAsync(5000);
    expect(disk.writes.length).toBe(before);
    expect(JSON.parse(localStorage.getItem('tessmarch.map.viewport:path:/books/Novel.md')!)).toEqual({ x: 12, y: 34, zoom: 0.5 });
  });

  it('keeps 50 undo steps of 51 edits', async () => {
    const store = await loaded();
    const layouts: StoryMapLayout[] = [store.layout!];
    for (let i = 1; i <= UNDO_LIMIT + 1; i++) {
      store.update(moved(store.layout!, i), true);
      layouts.push(store.layout!);
    }
    let undone = 0;
    while (store.getState().canUndo) {
      store.undo();
      undone++;
    }
    expect(undone).toBe(UNDO_LIMIT);
    // The oldest layout was dropped: undo ends at the one after it.
    expect(encodeLayout(store.layout!)).toBe(encodeLayout({ ...layouts[1]!, viewport: store.layout!.viewport }));
    store.undo(true);
    expect(encodeLayout(store.layout!)).toBe(encodeLayout({ ...layouts[2]!, viewport: store.layout!.viewport }));
  });

  it('after a conflicting write, "Reload map" offers "Restore local layout"', async () => {
    const store = await loaded();
    await settleSaves();
    // Another window rearranges the map.
    disk.text = encodeLayout(moved(freshLayout(boards), 999));
    store.update(moved(store.layout!, 5), true);
    await settleSaves();
    expect(store.getState().error).toBe(CONFLICT);
    const pending = await readMapRecovery(KEY);
    expect(pending?.content).toContain('"formatVersion":1');
    await store.reload();
    await turns();
    const state = store.getState();
    expect(state.recovery).toBe(pending!.content);
    expect(state.protectedFile).toBe(true);
    render(<StoryMapStatus store={store} />);
    expect(screen.getByRole('button', { name: 'Restore local layout' })).toBeInTheDocument();
    expect(screen.getByText(/An unsaved local layout is available/)).toBeInTheDocument();
    // Restoring writes the local layout over the other window's, keeping that one as a file.
    const other = disk.text;
    await store.restoreRecovery();
    await settleSaves();
    expect(disk.text).not.toBe(other);
    expect(disk.recoveryFiles).toContain(other);
    expect(store.getState().protectedFile).toBe(false);
  });

  it('keeps formatVersion 7 protected until reset, which keeps it in a recovery file', async () => {
    const seven = '{"formatVersion":7,"nodes":{"future":1}}';
    disk.text = seven;
    const store = await loaded();
    expect(store.getState()).toMatchObject({ protectedFile: true, notice: expect.stringMatching(/unsupported or damaged format/) });
    store.update(moved(store.layout!, 3), true);
    await settleSaves();
    expect(disk.writes).toEqual([]);
    expect(disk.text).toBe(seven);
    await store.reset({ width: 800, height: 600 });
    await settleSaves();
    expect(disk.writes[0]).toMatchObject({ expected: seven, preserve: true });
    // The text it replaces is kept first; the arrangement it held is then kept in turn.
    expect(disk.recoveryFiles[0]).toBe(seven);
    expect(JSON.parse(disk.text!).formatVersion).toBe(1);
    expect(store.getState().protectedFile).toBe(false);
  });

  it('opens a side file it cannot read as protected, and reset keeps its bytes first', async () => {
    disk.text = 'x'.repeat(10);
    disk.readError = 'Story Map sidecar exceeds 32 MB';
    const store = await loaded();
    expect(store.getState()).toMatchObject({ protectedFile: true, error: 'Story Map sidecar exceeds 32 MB' });
    expect(Object.keys(store.layout!.nodes).length).toBeGreaterThan(0);
    await store.reset();
    await settleSaves();
    expect(disk.writes[0]).toMatchObject({ expected: null, preserve: true });
    expect(disk.recoveryFiles[0]).toBe('x'.repeat(10));
  });

  it('says so when neither the map nor its recovery copy can be saved', async () => {
    disk.text = '{"formatVersion":7}';
    const store = await loaded();
    globalThis.indexedDB = {
      open: () => {
        throw new Error('quota');
      },
    } as unknown as IDBFactory;
    store.update(moved(store.layout!, 1), true);
    await expect(store.flush()).rejects.toThrow(BOTH_FAILED);
    expect(store.getState().error).toBe(BOTH_FAILED);
  });

  it('rewrites a large formatVersion 1 map compactly, asking the old text to be kept', async () => {
    boards = documentOf(2500);
    // The map as an older program wrote it: keyed, whatever its size, with the ids of an earlier parse.
    const text = JSON.stringify(toKeyedForm(freshLayout(reparsed(boards))));
    disk.text = text;
    await loaded();
    await settleSaves();
    expect(disk.writes[0]).toMatchObject({ expected: text, preserve: true });
    expect(JSON.parse(disk.text!).formatVersion).toBe(2);
    expect(disk.recoveryFiles).toEqual([text]);
  });
});

function toKeyedForm(layout: StoryMapLayout): unknown {
  return { formatVersion: 1, nodes: { ...layout.nodes }, identity: { ...layout.identity }, orderDirty: [] };
}

describe('a map beyond what the side file holds', () => {
  it('is shown with its error, never saved, and lets the window close', async () => {
    boards = documentOf(99_000);
    await copyOfRecovery();
    const store = await loaded();
    expect(Object.keys(store.layout!.nodes).length).toBeGreaterThan(100_000);
    expect(store.getState().error).toMatch(/more than 100,000 nodes/);
    store.update(moved(store.layout!, 1), true);
    await settleSaves();
    expect(disk.writes).toEqual([]);
    await expect(flushStoryMapWrites(HANDLE)).resolves.toBeUndefined();
    // An earlier recovery copy stays for the next opening.
    expect(await readMapRecovery(KEY)).toEqual({ base: 'earlier', content: 'not a map' });
  }, 180_000);
});

async function copyOfRecovery(): Promise<void> {
  await writeMapRecovery(KEY, { base: 'earlier', content: 'not a map' });
}

describe('following the document', () => {
  it('gives added cards their nodes, however quickly the edits come, and saves the result', async () => {
    const store = await loaded();
    await settleSaves();
    const writes = disk.writes.length;
    const first = boards[0]!.columns[0]!;
    const added = [card('A new scene'), card('Another one')];
    boards = [{ ...boards[0]!, columns: [{ ...first, items: [...first.items, added[0]!] }, ...boards[0]!.columns.slice(1)] }, ...boards.slice(1)];
    store.followBoards(boards);
    // A second edit while the first is being restored.
    const again = boards[0]!.columns[0]!;
    boards = [{ ...boards[0]!, columns: [{ ...again, items: [...again.items, added[1]!] }, ...boards[0]!.columns.slice(1)] }, ...boards.slice(1)];
    store.followBoards(boards);
    await store.settled();
    await turns();
    await store.settled();
    for (const c of added) expect(store.layout!.nodes[c.id]?.parentId).toBe(first.id);
    await settleSaves();
    expect(disk.writes.length).toBeGreaterThan(writes);
    expect(Object.keys(JSON.parse(disk.text!).nodes)).toHaveLength(Object.keys(store.layout!.nodes).length);
  });
});

describe('storage issues', () => {
  it.each([
    { error: 'permission-required: /books', issue: 'folderAccess', shown: null, protectedFile: false },
    { error: 'icloud-downloading: /books/Novel.md', issue: 'downloading', shown: /still downloading from iCloud/, protectedFile: true },
    { error: 'icloud-offline: /books/Novel.md', issue: 'offline', shown: /can’t be downloaded while offline/, protectedFile: true },
  ])('$issue: changes stay in the recovery store', async ({ error, issue, shown, protectedFile }) => {
    disk.readError = error;
    const store = await loaded();
    const state = store.getState();
    expect(state.storageIssue).toBe(issue);
    expect(state.protectedFile).toBe(protectedFile);
    if (shown) expect(state.error).toMatch(shown);
    else expect(state.error).toBeNull();
    store.update(moved(store.layout!, 2), true);
    await settleSaves();
    expect(disk.writes).toEqual([]);
    expect((await readMapRecovery(KEY))?.base).toBe(signature(''));
  });

  it('pauses instead of failing when a write meets a folder without access', async () => {
    const store = await loaded();
    await settleSaves();
    disk.writeError = 'permission-required: /books';
    store.update(moved(store.layout!, 8), true);
    await settleSaves();
    expect(store.getState()).toMatchObject({ storageIssue: 'folderAccess', error: null, saved: false });
    expect(await readMapRecovery(KEY)).not.toBeNull();
  });
});

describe('flushing for other parts of the window', () => {
  it('swallows a failure on close when a recovery copy exists, never for a project duplicate', async () => {
    const store = await loaded();
    await settleSaves();
    disk.text = '{"formatVersion":1,"nodes":{},"identity":{}}';
    store.update(moved(store.layout!, 4), true);
    await expect(flushStoryMapWrites(HANDLE)).resolves.toBeUndefined();
    expect(store.hasRecoveryCopy).toBe(true);
    await expect(saveStoryMapNow(HANDLE)).rejects.toThrow(CONFLICT);
  });

  it('passes the failure on to a closing window when no recovery copy could be kept', async () => {
    const store = await loaded();
    await settleSaves();
    disk.writeError = 'No space left on device';
    globalThis.indexedDB = { open: () => { throw new Error('no database'); } } as unknown as IDBFactory;
    store.update(moved(store.layout!, 4), true);
    await expect(flushStoryMapWrites(HANDLE)).rejects.toThrow('No space left on device');
  });

  it('reads an older recovery copy from local storage', async () => {
    localStorage.setItem(KEY, JSON.stringify({ base: 'b', content: 'c' }));
    expect(await readMapRecovery(KEY)).toEqual({ base: 'b', content: 'c' });
    expect(await writeMapRecovery(KEY, { base: 'x', content: 'y' })).toBe(true);
    expect(await readMapRecovery(KEY)).toEqual({ base: 'x', content: 'y' });
  });
});
