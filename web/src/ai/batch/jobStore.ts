// The batch jobs of this device, shared by every window through local storage. A paid result is
// never lost: a job that could not be stored stays in this window's memory, listed and checked,
// and is written again with every later change until a write succeeds. Each change re-reads the
// stored list just before writing and touches only its own job, so another window's jobs and
// marks survive.
import { STORAGE_FAILED } from '../connections/store';
import { BATCH_STORAGE_KEY, pruneJobs, readJobs, type AiBatchJob } from './jobs';

type JobPatch = Partial<AiBatchJob> | ((job: AiBatchJob) => Partial<AiBatchJob> | null);

export interface BatchJobStore {
  list(): AiBatchJob[];
  /** Records a new job; throws "ai.settings.storageFailed" when it could only be kept in memory. */
  add(job: AiBatchJob): void;
  /** Changes one job; answers it, or null when it is gone or the patch function declined. */
  update(id: string, patch: JobPatch): AiBatchJob | null;
  remove(id: string): void;
  subscribe(listener: () => void): () => void;
  /** Whether some job is held only in memory. */
  unsaved(): boolean;
  dispose(): void;
}

export function createBatchJobStore(storage: Storage | null, events: Pick<Window, 'addEventListener' | 'removeEventListener'> | null = typeof window === 'undefined' ? null : window): BatchJobStore {
  const held = new Map<string, AiBatchJob>();
  const removed = new Set<string>();
  const listeners = new Set<() => void>();
  const changed = () => [...listeners].forEach((l) => l());

  const stored = (): AiBatchJob[] => {
    try {
      return readJobs(storage?.getItem(BATCH_STORAGE_KEY) ?? null);
    } catch {
      return [];
    }
  };

  const merged = (): AiBatchJob[] => {
    const list = stored().filter((j) => !removed.has(j.id) && !held.has(j.id));
    return pruneJobs([...held.values(), ...list]);
  };

  // Writes the stored list with this window's held jobs in it; a success releases them.
  const write = (): boolean => {
    const list = merged();
    try {
      if (!storage) throw new Error(STORAGE_FAILED);
      storage.setItem(BATCH_STORAGE_KEY, JSON.stringify(list));
    } catch {
      changed();
      return false;
    }
    held.clear();
    changed();
    return true;
  };

  const onStorage = (event: Event) => {
    const key = (event as StorageEvent).key;
    if (key === BATCH_STORAGE_KEY || key === null) changed();
  };
  events?.addEventListener('storage', onStorage);

  return {
    list: merged,
    add(job) {
      removed.delete(job.id);
      held.set(job.id, job);
      if (!write()) throw new Error(STORAGE_FAILED);
    },
    update(id, patch) {
      const current = held.get(id) ?? stored().find((j) => j.id === id);
      if (!current || removed.has(id)) return null;
      const change = typeof patch === 'function' ? patch(current) : patch;
      if (change === null) return null;
      const next: AiBatchJob = { ...current, ...change };
      for (const key of Object.keys(change) as (keyof AiBatchJob)[]) if (change[key] === undefined) delete next[key];
      held.set(id, next);
      write();
      return next;
    },
    remove(id) {
      held.delete(id);
      removed.add(id);
      const list = stored().filter((j) => j.id !== id);
      try {
        storage?.setItem(BATCH_STORAGE_KEY, JSON.stringify(pruneJobs([...held.values(), ...list.filter((j) => !held.has(j.id))])));
        removed.delete(id);
      } catch {
        // Kept out of this window's list; written out with the next successful change.
      }
      changed();
    },
    subscribe(listener) {
      listeners.add(listener);
      return () => listeners.delete(listener);
    },
    unsaved: () => held.size > 0,
    dispose: () => events?.removeEventListener('storage', onStorage),
  };
}
