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

export { MemoryStorage } from '../../test/memoryStorage';
