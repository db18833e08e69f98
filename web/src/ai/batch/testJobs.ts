// Small batch jobs and a storage for tests.
import type { AiBatchJob } from './jobs';

export function job(id: string, patch: Partial<AiBatchJob> = {}): AiBatchJob {
  return {
    id,
    batchId: `batch-${id}`,
    connectionId: 'or',
    model: 'openai/gpt-4o:batch',
    createdAt: 1000,
    documentPath: '/docs/novel.md',
    status: 'validating',
    instruction: `Rewrite ${id}`,
    request: { mode: 'rewrite' },
    snapshot: { messages: [] },
    sentCards: {},
    ...patch,
  };
}

/** A local storage whose writes can be made to fail, as a full one does. */
export class MemoryStorage implements Storage {
  private items = new Map<string, string>();
  full = false;
  get length() {
    return this.items.size;
  }
  clear() {
    this.items.clear();
  }
  getItem(key: string) {
    return this.items.get(key) ?? null;
  }
  key(index: number) {
    return [...this.items.keys()][index] ?? null;
  }
  removeItem(key: string) {
    this.items.delete(key);
  }
  setItem(key: string, value: string) {
    if (this.full) throw new DOMException('full', 'QuotaExceededError');
    this.items.set(key, value);
  }
}
