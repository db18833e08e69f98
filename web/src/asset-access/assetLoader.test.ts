import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import type { DocumentHandle } from '../bridge';
import { installFakeBridge, type FakeBridge } from '../test/fakeBridge';
import { assetStatusKey } from './assetKeys';
import { createAssetAccess, DOWNLOAD_TIMED_OUT, PREPARATION_FAILED } from './assetLoader';

const handle: DocumentHandle = { kind: 'path', path: '/w/Novel.md' };
const request = (assetPath: string, boardName = 'Act One') => ({ handle, documentPath: '/w/Novel.md', assetPath, boardName });
const key = (assetPath: string, boardName = 'Act One') => assetStatusKey(handle, '/w/Novel.md', boardName, assetPath);
const ready = (absolutePath: string, revision = '10-20') => ({
  status: 'ready',
  absolutePath,
  size: 10,
  mtimeMs: 20,
  revision,
  downloadRequired: false,
});

let bridge: FakeBridge;
beforeEach(() => {
  bridge = installFakeBridge();
});
afterEach(() => bridge.restore());

describe('on the desktop', () => {
  it('reports every asset ready at once from its path, without asking the backend', async () => {
    const access = createAssetAccess({ ios: false });
    await expect(access.prepareAssetStatus(request('./maps/city.png'))).resolves.toEqual({
      status: 'ready',
      src: 'asset://localhost/%2Fw%2Fassets%2Fdoc-novel%2Fmaps%2Fcity.png',
      filePath: '/w/assets/doc-novel/maps/city.png',
    });
    expect(access.getAssetStatus(key('./maps/city.png'))?.status).toBe('ready');
    expect(bridge.calls).toEqual([]);
  });

  it.each([
    { name: 'climbs out of the asset folder', ref: '../x.png', reason: 'outside' },
    { name: 'climbs out from below it', ref: './maps/../../x.png', reason: 'outside' },
    { name: 'is an absolute path', ref: '/home/w/x.png', reason: 'absolute' },
  ])('refuses a reference that $name, naming why, without asking the backend', async ({ ref, reason }) => {
    const access = createAssetAccess({ ios: false });
    await expect(access.prepareAssetStatus(request(ref))).resolves.toEqual({ status: 'refused', reason });
    expect(bridge.calls).toEqual([]);
  });

  it('resolves file paths directly and does not preload', async () => {
    const access = createAssetAccess({ ios: false });
    await expect(access.resolveAssetFilePath(handle, '/w/Novel.md', 'song.mp3', 'Act One')).resolves.toBe(
      '/w/assets/doc-novel/boards/board-act-one/song.mp3',
    );
    await expect(access.resolveAssetFilePath(handle, '/w/Novel.md', '../x.mp3', 'B')).rejects.toThrow(
      'Asset is not available (missing)',
    );
    await access.preloadDocumentAssets([{ name: 'A', columns: [{ items: [{ text: '![[a.png]]' }] }] }], handle, '/w/Novel.md');
    expect(bridge.calls).toEqual([]);
    expect(access.getAssetStatus(key('a.png', 'A'))).toBeUndefined();
  });
});

describe('with folder grants', () => {
  it('turns a ready answer into a URL carrying the revision', async () => {
    bridge.answer('prepare_asset', () => ready('/w/assets/doc-novel/maps/city.png', '10-1700000000000'));
    const access = createAssetAccess({ ios: true });
    await expect(access.prepareAssetStatus(request('./maps/city.png'))).resolves.toEqual({
      status: 'ready',
      src: 'asset://localhost/%2Fw%2Fassets%2Fdoc-novel%2Fmaps%2Fcity.png?v=10-1700000000000',
      filePath: '/w/assets/doc-novel/maps/city.png',
      revision: '10-1700000000000',
      downloadRequired: false,
    });
    expect(bridge.callsTo('prepare_asset')).toEqual([{ handle, assetPath: './maps/city.png', boardName: 'Act One' }]);
  });

  it('shares one preparation between cards naming the same file with either slash', async () => {
    let answer!: (value: unknown) => void;
    bridge.answer('prepare_asset', () => new Promise((resolve) => (answer = resolve)));
    const access = createAssetAccess({ ios: true });
    const seen: string[] = [];
    access.subscribeAssetStatus(key('maps/a.png'), (state) => seen.push(state?.status ?? 'none'));
    const first = access.prepareAssetStatus(request('maps/a.png'));
    const second = access.prepareAssetStatus(request('maps\\a.png'));
    expect(access.getAssetStatus(key('maps/a.png'))).toEqual({ status: 'preparing' });
    answer(ready('/w/a.png'));
    expect(await first).toBe(await second);
    expect(bridge.callsTo('prepare_asset')).toHaveLength(1);
    expect(seen).toEqual(['preparing', 'ready']);
  });

  it('asks again after "failed" but keeps "missing" until a retry', async () => {
    const answers = [{ status: 'failed', message: 'disk error' }, { status: 'missing' }];
    bridge.answer('prepare_asset', () => answers.shift() ?? ready('/w/a.png'));
    const access = createAssetAccess({ ios: true });
    await expect(access.prepareAssetStatus(request('a.png'))).resolves.toEqual({ status: 'failed', error: 'disk error' });
    await expect(access.prepareAssetStatus(request('a.png'))).resolves.toEqual({ status: 'missing' });
    await expect(access.prepareAssetStatus(request('a.png'))).resolves.toEqual({ status: 'missing' });
    expect(bridge.callsTo('prepare_asset')).toHaveLength(2);
    await expect(access.retryAssetStatus(key('a.png'))).resolves.toMatchObject({ status: 'ready' });
    expect(bridge.callsTo('prepare_asset')).toHaveLength(3);
  });

  it.each([
    { name: 'a failed call', setup: (b: FakeBridge) => b.fail('prepare_asset', 'prepare_asset task failed: gone'), state: { status: 'failed', error: 'prepare_asset task failed: gone' } },
    { name: 'failed without a message', setup: (b: FakeBridge) => b.answer('prepare_asset', () => ({ status: 'failed' })), state: { status: 'failed', error: PREPARATION_FAILED } },
    { name: 'an unknown answer', setup: (b: FakeBridge) => b.answer('prepare_asset', () => ({ status: 'odd' })), state: { status: 'failed', error: PREPARATION_FAILED } },
    { name: 'offline', setup: (b: FakeBridge) => b.answer('prepare_asset', () => ({ status: 'offline' })), state: { status: 'offline' } },
  ])('stores $name', async ({ setup, state }) => {
    setup(bridge);
    await expect(createAssetAccess({ ios: true }).prepareAssetStatus(request('a.png'))).resolves.toEqual(state);
  });

  it('asks again while the file downloads, and gives up after eight answers', async () => {
    const answers = [{ status: 'downloading' }, { status: 'downloading' }, ready('/w/a.png')];
    bridge.answer('prepare_asset', () => answers.shift() ?? { status: 'downloading' });
    const access = createAssetAccess({ ios: true });
    await expect(access.prepareAssetStatus(request('a.png'))).resolves.toMatchObject({ status: 'ready' });
    expect(bridge.callsTo('prepare_asset')).toHaveLength(3);

    await expect(access.prepareAssetStatus(request('b.png'))).resolves.toEqual({ status: 'failed', error: DOWNLOAD_TIMED_OUT });
    expect(bridge.callsTo('prepare_asset')).toHaveLength(3 + 8);
  });

  it('marks project access missing when a grant is needed, and retries blocked assets', async () => {
    const answers = [{ status: 'permissionRequired' }, { status: 'failed', message: 'x' }, { status: 'missing' }];
    bridge.answer('prepare_asset', (args: { assetPath: string }) =>
      answers.length ? answers.shift() : ready(`/w/${args.assetPath}`),
    );
    const access = createAssetAccess({ ios: true });
    const states: string[] = [];
    access.subscribeProjectAccessState((state) => states.push(state));
    await access.prepareAssetStatus(request('a.png'));
    await access.prepareAssetStatus(request('b.png'));
    await access.prepareAssetStatus(request('c.png'));
    expect(states).toEqual(['missing']);
    expect(access.getProjectAccessState()).toBe('missing');

    access.retryBlockedAssets();
    await vi.waitFor(() => expect(bridge.callsTo('prepare_asset')).toHaveLength(5));
    const asked = bridge.callsTo('prepare_asset').slice(3).map((args) => (args as { assetPath: string }).assetPath);
    expect(asked.sort()).toEqual(['a.png', 'b.png']);
    await vi.waitFor(() => expect(access.getAssetStatus(key('a.png'))?.status).toBe('ready'));
    expect(access.getAssetStatus(key('c.png'))).toEqual({ status: 'missing' });
  });

  it('forgets statuses on reset, tells their listeners, and lets a running preparation settle', async () => {
    let answer!: (value: unknown) => void;
    bridge.answer('prepare_asset', () => ({ status: 'missing' }));
    const access = createAssetAccess({ ios: true });
    await access.prepareAssetStatus(request('a.png'));
    bridge.answer('prepare_asset', () => new Promise((resolve) => (answer = resolve)));
    const running = access.prepareAssetStatus(request('b.png'));
    access.setProjectAccessState('granted');
    const heard: Array<string | undefined> = [];
    access.subscribeAssetStatus(key('a.png'), (state) => heard.push(state?.status));

    access.resetAssetStatuses();
    expect(heard).toEqual([undefined]);
    expect(access.getAssetStatus(key('a.png'))).toBeUndefined();
    expect(access.getProjectAccessState()).toBe('unknown');
    expect(access.retryAssetStatus(key('a.png'))).toBeUndefined();

    answer(ready('/w/b.png'));
    await running;
    expect(access.getAssetStatus(key('b.png'))?.status).toBe('ready');
  });

  it('resolves a file path through the preparation and fails with the state', async () => {
    const answers = [ready('/w/assets/song.mp3'), { status: 'failed', message: 'no disk' }, { status: 'offline' }];
    bridge.answer('prepare_asset', () => answers.shift());
    const access = createAssetAccess({ ios: true });
    await expect(access.resolveAssetFilePath(handle, '/w/Novel.md', 'song.mp3', 'B')).resolves.toBe('/w/assets/song.mp3');
    await expect(access.resolveAssetFilePath(handle, '/w/Novel.md', 'x.mp3', 'B')).rejects.toThrow('no disk');
    await expect(access.resolveAssetFilePath(handle, '/w/Novel.md', 'y.mp3', 'B')).rejects.toThrow(
      'Asset is not available (offline)',
    );
    await expect(access.resolveAssetFilePath(null, '/w/Novel.md', 'z.mp3', 'B')).resolves.toBe(
      '/w/assets/doc-novel/boards/board-b/z.mp3',
    );
  });

  it('preloads with at most the given number of preparations at a time', async () => {
    const waiting: Array<() => void> = [];
    let running = 0;
    let most = 0;
    bridge.answer('prepare_asset', (args: { assetPath: string }) => {
      running++;
      most = Math.max(most, running);
      return new Promise((resolve) =>
        waiting.push(() => {
          running--;
          resolve(ready(`/w/${args.assetPath}`));
        }),
      );
    });
    const access = createAssetAccess({ ios: true });
    const text = ['a', 'b', 'c', 'd', 'e'].map((n) => `![[${n}.png]]`).join(' ');
    const done = access.preloadDocumentAssets([{ name: 'A', columns: [{ items: [{ text }] }] }], handle, '/w/Novel.md');
    while (bridge.callsTo('prepare_asset').length < 5 || waiting.length > 0) {
      await vi.waitFor(() => expect(waiting.length).toBeGreaterThan(0));
      waiting.shift()!();
    }
    await done;
    expect(most).toBe(3);
    expect(bridge.callsTo('prepare_asset')).toHaveLength(5);
  });

  it('stops preloading in a worker that meets a missing grant', async () => {
    bridge.answer('prepare_asset', () => ({ status: 'permissionRequired' }));
    const access = createAssetAccess({ ios: true });
    const text = ['a', 'b', 'c', 'd'].map((n) => `![[${n}.png]]`).join(' ');
    await access.preloadDocumentAssets([{ name: 'A', columns: [{ items: [{ text }] }] }], handle, '/w/Novel.md', {
      concurrency: 1,
    });
    expect(bridge.callsTo('prepare_asset')).toHaveLength(1);
  });

  it('calls every prompt listener when a write needs folder access', () => {
    const access = createAssetAccess({ ios: true });
    const opened = vi.fn();
    const unsubscribe = access.subscribeAssetAccessPrompt(opened);
    access.requestAssetAccessPrompt();
    unsubscribe();
    access.requestAssetAccessPrompt();
    expect(opened).toHaveBeenCalledTimes(1);
  });
});
