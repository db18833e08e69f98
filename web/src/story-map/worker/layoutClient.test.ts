import { describe, expect, it } from 'vitest';
import { documentOf } from '../testing/boards';
import { fakeWorkerFactory } from '../testing/fakeWorker';
import { freshLayout } from '../model/fresh';
import { readSidecar } from '../model/read';
import { LayoutWorkerClient, WORKER_CLOSED, WORKER_FAILED } from './layoutClient';
import { answerLayoutRequest, NOT_INITIALIZED } from './protocol';

describe('the layout worker client', () => {
  it('rejects a request whose worker was killed and starts afresh for the next', async () => {
    const { factory, workers } = fakeWorkerFactory();
    const client = new LayoutWorkerClient(factory);
    const boards = documentOf(5);
    workers.length = 0;
    const first = client.restore(boards, null);
    workers[0]!.held = true;
    const second = client.fingerprint('a');
    workers[0]!.die();
    await expect(first).rejects.toThrow(WORKER_FAILED);
    await expect(second).rejects.toThrow(WORKER_FAILED);
    expect(workers[0]!.terminated).toBe(true);
    await expect(client.fingerprint('a')).resolves.toBe('1r9wi7g-1wzaxxk');
    expect(workers).toHaveLength(2);
  });

  it('fails pending requests when disposed, and forgets what it encoded', async () => {
    const { factory, workers } = fakeWorkerFactory();
    const client = new LayoutWorkerClient(factory);
    const layout = freshLayout(documentOf(3));
    await client.encode(layout);
    workers[0]!.held = true;
    const pending = client.restore(documentOf(2), null);
    client.dispose();
    await expect(pending).rejects.toThrow(WORKER_CLOSED);
    // A new worker has nothing kept: the layout goes again.
    await client.encode(layout);
    expect(workers[1]!.received[0]).toMatchObject({ op: 'encode', layout: { formatVersion: 1 } });
  });

  it('sends the layout once when only the viewport changed', async () => {
    const { factory, workers } = fakeWorkerFactory();
    const client = new LayoutWorkerClient(factory);
    const layout = freshLayout(documentOf(4));
    const first = await client.encode(layout);
    const moved = await client.encode({ ...layout, viewport: { x: 5, y: 6, zoom: 0.5 } });
    const sent = workers[0]!.received;
    expect(sent[0]!).toHaveProperty('layout');
    expect(sent[1]!).not.toHaveProperty('layout');
    expect(readSidecar(moved)!.viewport).toEqual({ x: 5, y: 6, zoom: 0.5 });
    expect(readSidecar(first)!.nodes).toEqual(readSidecar(moved)!.nodes);
  });

  it('a worker asked for the viewport alone before any layout answers that it has none', () => {
    expect(answerLayoutRequest({ kept: null }, { id: 4, op: 'encode', viewport: { x: 0, y: 0, zoom: 1 } })).toEqual({ id: 4, error: NOT_INITIALIZED });
  });
});
