import { fireEvent, screen, waitFor } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import type { DocumentHandle } from '../../bridge';
import { installFakeBridge, type FakeBridge } from '../../test/fakeBridge';
import { renderCard } from '../testing';

const handle: DocumentHandle = { kind: 'path', path: '/w/novel.md' };
const doc = { documentPath: '/w/novel.md', boardName: 'Act One', handle };

let bridge: FakeBridge;
let probes: number[];
beforeEach(() => {
  bridge = installFakeBridge();
  probes = [];
});
afterEach(() => {
  bridge.restore();
  vi.unstubAllGlobals();
});

// The protocol's answers to the embed's HEAD probes, one per failed load.
function protocolAnswers(...statuses: number[]) {
  vi.stubGlobal('fetch', vi.fn(async () => {
    const status = statuses.shift() ?? 200;
    probes.push(status);
    return new Response(null, { status });
  }));
}

describe('an image embed whose file failed to load', () => {
  it('waits out a busy protocol and loads the image again', async () => {
    protocolAnswers(503);
    renderCard('![[busy.png]]', doc);
    const first = await screen.findByRole('img', { name: 'busy.png' });
    fireEvent.error(first);
    await waitFor(() => expect(screen.queryByRole('img')).toBeNull());
    const again = await screen.findByRole('img', { name: 'busy.png' }, { timeout: 3000 });
    expect(again).not.toBe(first);
    expect(again.getAttribute('src')).toBe(first.getAttribute('src'));
    expect(probes).toEqual([503]);
    expect(bridge.callsTo('prepare_asset')).toEqual([]);
  });

  it('shows "File not found" when the backend has no such file', async () => {
    protocolAnswers(404);
    bridge.answer('prepare_asset', () => ({ status: 'missing' }));
    const { root } = renderCard('![[gone.png]]', doc);
    fireEvent.error(await screen.findByRole('img', { name: 'gone.png' }));
    await waitFor(() => expect(root.querySelector('[data-asset-state="missing"]')?.textContent).toBe('gone.pngFile not found'));
    expect(bridge.callsTo('prepare_asset')).toEqual([{ handle, assetPath: 'gone.png', boardName: 'Act One' }]);
  });

  it('shows a file added since the document was opened once the backend grants it', async () => {
    protocolAnswers(403);
    bridge.answer('prepare_asset', () => ({
      status: 'ready', absolutePath: '/w/assets/doc-novel/boards/board-act-one/new.png', size: 5, mtimeMs: 9, revision: '5-9', downloadRequired: false,
    }));
    renderCard('![[new.png]]', doc);
    fireEvent.error(await screen.findByRole('img', { name: 'new.png' }));
    await waitFor(() => expect(screen.getByRole('img', { name: 'new.png' }).getAttribute('src')).toMatch(/%2Fnew\.png\?v=5-9$/));
  });

  it('names the reason, without a retry, when the backend refuses the file for its place', async () => {
    protocolAnswers(403);
    bridge.answer('prepare_asset', () => ({ status: 'failed', message: 'Asset path escapes the assets directory' }));
    const { root } = renderCard('![[linked-out.png]]', doc);
    fireEvent.error(await screen.findByRole('img', { name: 'linked-out.png' }));
    await waitFor(() =>
      expect(root.querySelector('[data-asset-state="refused"]')?.textContent).toBe(
        'linked-out.pngNot shown: the path leads outside the asset folder',
      ),
    );
    expect(screen.queryByRole('button', { name: 'Retry' })).toBeNull();
  });

  it('names an absolute path as the reason at once', () => {
    const { root } = renderCard('![[/etc/secret.png]]', doc);
    expect(root.querySelector('[data-asset-state="refused"]')?.textContent).toContain('an absolute path is not allowed');
    expect(screen.queryByRole('button', { name: 'Retry' })).toBeNull();
  });

  it('offers a retry once the loader gives up', async () => {
    protocolAnswers(200, 200, 200);
    const { root } = renderCard('![[broken.png]]', doc);
    for (let load = 0; load < 3; load++) fireEvent.error(await screen.findByRole('img', { name: 'broken.png' }));
    await waitFor(() => expect(root.querySelector('[data-asset-state="failed"]')).not.toBeNull());
    fireEvent.click(screen.getByRole('button', { name: 'Retry' }));
    expect(await screen.findByRole('img', { name: 'broken.png' })).toBeInTheDocument();
  });
});
