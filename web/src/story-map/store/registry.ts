// One save queue per document key across the window, and the loads in progress, so that flushes
// from the close, quit and duplicate paths find the queue of the document they name.
import type { DocumentHandle } from '../../bridge';
import { handleDocumentKey } from '../../document-handle/handles';
import type { MapSaveQueue } from './saveQueue';

const queues = new Map<string, MapSaveQueue>();
const loads = new Map<string, Promise<void>>();

export function registerQueue(key: string, queue: MapSaveQueue): void {
  queues.set(key, queue);
}

export function unregisterQueue(key: string, queue: MapSaveQueue): void {
  if (queues.get(key) === queue) queues.delete(key);
}

export function queueFor(key: string): MapSaveQueue | undefined {
  return queues.get(key);
}

/** Marks a load of `key` as running until `done` settles. */
export function trackLoad(key: string, done: Promise<void>): void {
  const settled = done.catch(() => undefined);
  loads.set(key, settled);
  void settled.then(() => {
    if (loads.get(key) === settled) loads.delete(key);
  });
}

export function loadInProgress(key: string): Promise<void> {
  return loads.get(key) ?? Promise.resolve();
}

/** Waits for a load of the document, then drains its queue; failures propagate. */
export async function saveStoryMapNow(handle: DocumentHandle): Promise<void> {
  const key = handleDocumentKey(handle);
  await loadInProgress(key);
  await queues.get(key)?.flush();
}

/**
 * As saveStoryMapNow, for a window letting go of its document: a failure is swallowed when the
 * unsaved map is held as a recovery copy, which the next opening offers again.
 */
export async function flushStoryMapWrites(handle: DocumentHandle): Promise<void> {
  const key = handleDocumentKey(handle);
  await loadInProgress(key);
  const queue = queues.get(key);
  if (!queue) return;
  try {
    await queue.flush();
  } catch (error) {
    if (!queue.hasRecovery) throw error;
  }
}
