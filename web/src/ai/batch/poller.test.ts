import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import type { BatchStatus } from '../../bridge';
import type { AiConnection } from '../connections/store';
import { BATCH_STORAGE_KEY } from './jobs';
import { createBatchJobStore } from './jobStore';
import { checkJob, POLL_INTERVAL_MS, startBatchPoller } from './poller';
import { job, MemoryStorage } from './testJobs';

const connection: AiConnection = { id: 'or', label: 'OpenRouter', kind: 'openrouter', baseUrl: 'http://127.0.0.1:9', model: 'openai/gpt-4o:batch', models: [], hasKey: true, outputBudgetMode: 'auto' };
const status = (patch: Partial<BatchStatus> = {}): BatchStatus => ({ status: 'in_progress', total: 1, completed: 0, failed: 0, text: null, finishReason: null, inputTokens: null, outputTokens: null, cost: null, error: null, ...patch });
const done = status({ status: 'completed', completed: 1, text: 'The answer.', finishReason: 'stop', inputTokens: 30, outputTokens: 12, cost: 0.0021 });

beforeEach(() => vi.useFakeTimers());
afterEach(() => vi.useRealTimers());

describe('checking a job', () => {
  it.each([
    { name: 'a deleted connection', connections: [], answer: () => Promise.resolve(done), expected: { error: { code: 'no_connection', message: '' } }, finishedNow: true },
    { name: 'a batch the provider forgot', connections: [connection], answer: () => Promise.reject({ code: 'model_missing', message: 'gone' }), expected: { error: { code: 'batch_failed', message: '' } }, finishedNow: true },
    { name: 'an unreachable provider', connections: [connection], answer: () => Promise.reject({ code: 'unreachable', message: 'down' }), expected: { checkError: { code: 'unreachable', message: 'down' }, status: 'validating' }, finishedNow: false },
    { name: 'a finished batch', connections: [connection], answer: () => Promise.resolve(done), expected: { status: 'completed', result: { text: 'The answer.', finishReason: 'stop', inputTokens: 30, outputTokens: 12, cost: 0.0021 }, finishedAt: 7 }, finishedNow: true },
    { name: 'a batch still running', connections: [connection], answer: () => Promise.resolve(status()), expected: { status: 'in_progress', counts: { total: 1, completed: 0, failed: 0 } }, finishedNow: false },
  ])('with $name', async ({ connections, answer, expected, finishedNow }) => {
    const store = createBatchJobStore(new MemoryStorage(), null);
    store.add(job('a'));
    const checked = await checkJob(store, store.list()[0]!, { connections: () => connections, status: answer, now: () => 7 });
    expect(checked.finishedNow).toBe(finishedNow);
    expect(store.list()[0]).toMatchObject(expected);
  });
});

describe('the poller', () => {
  it('checks at once and every minute, never two runs at a time', async () => {
    const store = createBatchJobStore(new MemoryStorage(), null);
    store.add(job('a'));
    let release: (s: BatchStatus) => void = () => undefined;
    const calls: string[] = [];
    const poller = startBatchPoller({
      store,
      connections: () => [connection],
      status: (_c, id) => {
        calls.push(id);
        return new Promise((resolve) => (release = resolve));
      },
      toast: () => undefined,
    });
    expect(calls).toEqual(['batch-a']);
    await vi.advanceTimersByTimeAsync(POLL_INTERVAL_MS * 2);
    expect(calls).toHaveLength(1);
    release(status());
    await vi.advanceTimersByTimeAsync(POLL_INTERVAL_MS);
    expect(calls).toHaveLength(2);
    poller.stop();
    await vi.advanceTimersByTimeAsync(POLL_INTERVAL_MS * 3);
    expect(calls).toHaveLength(2);
  });

  it('loses no job and tells the writer once when two windows check the same jobs', async () => {
    const storage = new MemoryStorage();
    const events = new EventTarget();
    const a = createBatchJobStore(storage, events as unknown as Window);
    const b = createBatchJobStore(storage, events as unknown as Window);
    a.add(job('one', { createdAt: 1 }));
    const toasts: string[] = [];
    const deps = (name: string, store: typeof a) => ({ store, connections: () => [connection], status: () => Promise.resolve(done), toast: (j: { id: string }, ok: boolean) => toasts.push(`${name}:${j.id}:${ok}`) });
    const pa = startBatchPoller(deps('a', a));
    b.add(job('two', { createdAt: 2 }));
    events.dispatchEvent(Object.assign(new Event('storage'), { key: BATCH_STORAGE_KEY }));
    const pb = startBatchPoller(deps('b', b));
    await vi.advanceTimersByTimeAsync(0);
    await vi.advanceTimersByTimeAsync(POLL_INTERVAL_MS);
    pa.stop();
    pb.stop();
    expect(a.list().map((j) => [j.id, j.notified])).toEqual([['two', true], ['one', true]]);
    expect(toasts.sort()).toEqual(['a:one:true', 'b:two:true']);
  });

  it('tells the writer once when both windows were checking the job as it finished', async () => {
    const storage = new MemoryStorage();
    const a = createBatchJobStore(storage, null);
    const b = createBatchJobStore(storage, null);
    a.add(job('one'));
    const pending: ((s: BatchStatus) => void)[] = [];
    const toasts: string[] = [];
    const deps = (name: string, store: typeof a) => ({
      store,
      connections: () => [connection],
      status: () => new Promise<BatchStatus>((resolve) => pending.push(resolve)),
      toast: () => toasts.push(name),
    });
    const pollers = [startBatchPoller(deps('a', a)), startBatchPoller(deps('b', b))];
    expect(pending).toHaveLength(2);
    pending.forEach((resolve) => resolve(done));
    await vi.advanceTimersByTimeAsync(0);
    pollers.forEach((p) => p.stop());
    expect(toasts).toHaveLength(1);
    expect(b.list()[0]).toMatchObject({ notified: true, status: 'completed' });
  });
});
