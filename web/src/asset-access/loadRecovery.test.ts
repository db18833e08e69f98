import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import type { DocumentHandle } from '../bridge';
import { installFakeBridge, type FakeBridge } from '../test/fakeBridge';
import { assetStatusKey } from './assetKeys';
import { createAssetAccess, MAX_LOAD_RETRIES, MEDIA_STILL_BUSY, MEDIA_UNREADABLE } from './assetLoader';
import { probeAssetUrl, retryAfterMs, type AssetProbe } from './assetProbe';

const handle: DocumentHandle = { kind: 'path', path: '/w/Novel.md' };
const documentPath = '/w/Novel.md';
const plainSrc = 'asset://localhost/%2Fw%2Fassets%2Fdoc-novel%2Fboards%2Fboard-a%2Fcity.png';
const ready = (revision = '10-20') => ({
  status: 'ready',
  absolutePath: '/w/assets/doc-novel/boards/board-a/city.png',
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

async function failedLoad(probe: AssetProbe, { withHandle = true, attempt = 0 } = {}) {
  const access = createAssetAccess({ ios: false, probe: async () => probe });
  const h = withHandle ? handle : null;
  await access.prepareAssetStatus({ handle: h, documentPath, assetPath: 'city.png', boardName: 'A' });
  const key = assetStatusKey(h, documentPath, 'A', 'city.png');
  const recovery = await access.recoverAssetLoad(key, attempt);
  return { access, key, recovery, state: access.getAssetStatus(key) };
}

describe('a card whose media failed to load', () => {
  it('loads again after the pause a busy protocol asks for, keeping its status', async () => {
    const { recovery, state } = await failedLoad({ kind: 'busy', retryAfterMs: 1000 });
    expect(recovery).toEqual({ retryInMs: 1000 });
    expect(state).toMatchObject({ status: 'ready', src: plainSrc });
    expect(bridge.calls).toEqual([]);
  });

  it('stops waiting after many busy answers in a row', async () => {
    const { recovery, state } = await failedLoad({ kind: 'busy', retryAfterMs: 1000 }, { attempt: MAX_LOAD_RETRIES });
    expect(recovery).toEqual({ retryInMs: null });
    expect(state).toEqual({ status: 'failed', error: MEDIA_STILL_BUSY });
  });

  it('lets the backend grant a refused file and shows it with its revision', async () => {
    bridge.answer('prepare_asset', () => ready('10-1700000000000'));
    const { recovery, state } = await failedLoad({ kind: 'refused', status: 403 });
    expect(bridge.callsTo('prepare_asset')).toEqual([{ handle, assetPath: 'city.png', boardName: 'A' }]);
    expect(recovery).toEqual({ retryInMs: null });
    expect(state).toMatchObject({ status: 'ready', src: `${plainSrc}?v=10-1700000000000` });
  });

  it.each([
    { name: 'the backend finds no file', answer: { status: 'missing' }, state: { status: 'missing' } },
    // Refused for its place, which no retry changes: the reason, not a failure to retry.
    { name: 'the backend refuses the reference', answer: { status: 'failed', message: 'Asset path escapes the assets directory' }, state: { status: 'refused', reason: 'outside' } },
    { name: 'the backend fails otherwise', answer: { status: 'failed', message: 'Assets directory is unavailable: gone' }, state: { status: 'failed', error: 'Assets directory is unavailable: gone' } },
  ])('shows the status when $name', async ({ answer, state }) => {
    bridge.answer('prepare_asset', () => answer);
    expect((await failedLoad({ kind: 'refused', status: 404 })).state).toEqual(state);
  });

  it('does not load the same refused URL a third time', async () => {
    bridge.answer('prepare_asset', () => ready());
    const { access, key } = await failedLoad({ kind: 'refused', status: 403 });
    expect(access.getAssetStatus(key)).toMatchObject({ src: `${plainSrc}?v=10-20` });
    await expect(access.recoverAssetLoad(key, 1)).resolves.toEqual({ retryInMs: null });
    expect(access.getAssetStatus(key)).toEqual({ status: 'failed', error: MEDIA_UNREADABLE });
  });

  it.each([
    { name: 'not found', probe: { kind: 'refused', status: 404 } as AssetProbe, state: { status: 'missing' } },
    { name: 'refused', probe: { kind: 'refused', status: 403 } as AssetProbe, state: { status: 'failed', error: MEDIA_UNREADABLE } },
  ])('without a document handle, a file $name is shown as such', async ({ probe, state }) => {
    expect((await failedLoad(probe, { withHandle: false })).state).toEqual(state);
    expect(bridge.calls).toEqual([]);
  });

  it('tries a file that the protocol serves again at once, but not forever', async () => {
    expect((await failedLoad({ kind: 'served' })).recovery).toEqual({ retryInMs: 0 });
    const broken = await failedLoad({ kind: 'served' }, { attempt: 2 });
    expect(broken.state).toEqual({ status: 'failed', error: MEDIA_UNREADABLE });
  });

  it('leaves a status that changed during the probe alone', async () => {
    let answerProbe!: (probe: AssetProbe) => void;
    const access = createAssetAccess({ ios: false, probe: () => new Promise((resolve) => (answerProbe = resolve)) });
    const request = { handle, documentPath, assetPath: 'city.png', boardName: 'A' };
    await access.prepareAssetStatus(request);
    const key = assetStatusKey(handle, documentPath, 'A', 'city.png');
    const recovering = access.recoverAssetLoad(key, 0);
    await access.retryAssetStatus(key);
    answerProbe({ kind: 'refused', status: 404 });
    await expect(recovering).resolves.toEqual({ retryInMs: null });
    expect(access.getAssetStatus(key)).toMatchObject({ status: 'ready' });
    expect(bridge.calls).toEqual([]);
  });
});

describe('probing an asset URL', () => {
  const answering = (status: number, headers: Record<string, string> = {}) =>
    vi.fn(async () => new Response(null, { status, headers }));

  it.each([
    { name: 'busy', fetch: answering(503, { 'retry-after': '2' }), probe: { kind: 'busy', retryAfterMs: 2000 } },
    { name: 'timed out', fetch: answering(504), probe: { kind: 'busy', retryAfterMs: 1000 } },
    { name: 'served', fetch: answering(200), probe: { kind: 'served' } },
    { name: 'not found', fetch: answering(404), probe: { kind: 'refused', status: 404 } },
    { name: 'unreachable', fetch: vi.fn(async () => Promise.reject(new TypeError('Load failed'))), probe: { kind: 'unreachable' } },
  ])('$name', async ({ fetch, probe }) => {
    await expect(probeAssetUrl('asset://localhost/%2Fa.png', fetch as unknown as typeof globalThis.fetch)).resolves.toEqual(probe);
    expect(fetch).toHaveBeenCalledWith('asset://localhost/%2Fa.png', { method: 'HEAD', cache: 'no-store' });
  });

  it.each([
    { header: null, ms: 1000 },
    { header: '1', ms: 1000 },
    { header: '0', ms: 250 },
    { header: '3600', ms: 10_000 },
    { header: 'Wed, 21 Oct 2015 07:28:00 GMT', ms: 1000 },
  ])('reads retry-after $header as $ms ms', ({ header, ms }) => {
    expect(retryAfterMs(header)).toBe(ms);
  });
});
