import { describe, expect, it } from 'vitest';
import { BATCH_STORAGE_KEY, readJobs } from './jobs';
import { createBatchJobStore } from './jobStore';
import { job, MemoryStorage } from './testJobs';

const storedIds = (storage: Storage) => readJobs(storage.getItem(BATCH_STORAGE_KEY)).map((j) => j.id);

describe('the batch job store', () => {
  it('keeps a job it could not store, lists it, and stores it with the next change once storage has room', () => {
    const storage = new MemoryStorage();
    const store = createBatchJobStore(storage, null);
    storage.full = true;
    expect(() => store.add(job('paid'))).toThrow('ai.settings.storageFailed');
    expect(store.list().map((j) => j.id)).toEqual(['paid']);
    expect(store.unsaved()).toBe(true);

    store.update('paid', { status: 'in_progress' });
    expect(storedIds(storage)).toEqual([]);
    expect(store.list()[0]!.status).toBe('in_progress');

    storage.full = false;
    store.update('paid', { checkedAt: 5 });
    expect(storedIds(storage)).toEqual(['paid']);
    expect(store.unsaved()).toBe(false);
  });

  it('never overwrites what another window added or marked', () => {
    const storage = new MemoryStorage();
    const a = createBatchJobStore(storage, null);
    const b = createBatchJobStore(storage, null);
    a.add(job('one', { createdAt: 1 }));
    b.add(job('two', { createdAt: 2 }));
    b.update('one', { notified: true });
    a.update('one', { status: 'completed' });
    const stored = readJobs(storage.getItem(BATCH_STORAGE_KEY));
    expect(stored.map((j) => j.id)).toEqual(['two', 'one']);
    expect(stored.find((j) => j.id === 'one')).toMatchObject({ status: 'completed', notified: true });
  });

  it('removes a patched-out field and forgets a removed job', () => {
    const storage = new MemoryStorage();
    const store = createBatchJobStore(storage, null);
    store.add(job('a', { checkError: { code: 'unreachable', message: 'down' } }));
    store.update('a', { checkError: undefined, checkedAt: 9 });
    expect('checkError' in store.list()[0]!).toBe(false);
    store.remove('a');
    expect(store.list()).toEqual([]);
    expect(store.update('a', { status: 'x' })).toBeNull();
  });
});
