// Asks a fresh reader-statistics worker for one answer, then ends it.
import type { ReaderStats, ReaderStatsRequest } from './readerStatsProtocol';

export function createReaderStatsWorker(): Worker {
  return new Worker(new URL('./readerStats.worker.ts', import.meta.url), { type: 'module', name: 'readerStats.worker' });
}

export function requestReaderStats(request: ReaderStatsRequest, create: () => Worker = createReaderStatsWorker): Promise<ReaderStats | null> {
  return new Promise((resolve) => {
    let worker: Worker;
    try {
      worker = create();
    } catch {
      resolve(null);
      return;
    }
    const done = (value: ReaderStats | null) => {
      worker.terminate();
      resolve(value);
    };
    worker.onmessage = (event: MessageEvent<{ value?: ReaderStats | null }>) => done(event.data?.value ?? null);
    worker.onerror = () => done(null);
    try {
      worker.postMessage(request);
    } catch {
      done(null);
    }
  });
}
