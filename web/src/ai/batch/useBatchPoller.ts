// One window's part in batch jobs: the device's job list kept live, and the minute poller while a
// document is open, telling the writer when a job finished.
import { useEffect, useRef, useSyncExternalStore } from 'react';
import { openJobsDialog } from './jobsDialogState';
import { useTranslation } from 'react-i18next';
import { showToast } from '../../workspace/toasts';
import { getBatchStatus } from '../client/commands';
import { loadConnections } from '../connections/store';
import { isFinished, isSucceeded, jobTitle, type AiBatchJob } from './jobs';
import { createBatchJobStore, type BatchJobStore } from './jobStore';
import { startBatchPoller, TOAST_MS } from './poller';

let windowStore: BatchJobStore | null = null;

export function batchJobStore(): BatchJobStore {
  if (!windowStore) {
    let storage: Storage | null = null;
    try {
      storage = localStorage;
    } catch {
      storage = null;
    }
    windowStore = createBatchJobStore(storage);
  }
  return windowStore;
}

export interface BatchCounts {
  ready: number;
  running: number;
  failed: number;
}

let cached: { list: AiBatchJob[]; counts: BatchCounts } | null = null;

function countsOf(store: BatchJobStore): BatchCounts {
  const list = store.list();
  const same = cached && cached.list.length === list.length && cached.list.every((j, i) => j === list[i] || JSON.stringify(j) === JSON.stringify(list[i]));
  if (same) return cached!.counts;
  const counts = {
    ready: list.filter(isSucceeded).length,
    running: list.filter((j) => !isFinished(j)).length,
    failed: list.filter((j) => isFinished(j) && !isSucceeded(j)).length,
  };
  cached = { list, counts };
  return counts;
}

export function useBatchCounts(): BatchCounts {
  const store = batchJobStore();
  return useSyncExternalStore(store.subscribe, () => countsOf(store));
}

export function useBatchPoller(enabled: boolean, review?: (job: AiBatchJob) => void): void {
  const { t } = useTranslation();
  const reviewRef = useRef(review);
  reviewRef.current = review;
  useEffect(() => {
    if (!enabled) return;
    const poller = startBatchPoller({
      store: batchJobStore(),
      connections: () => loadConnections().connections,
      status: getBatchStatus,
      toast: (job, succeeded) =>
        void showToast(t(succeeded ? 'ai.batch.readyToast' : 'ai.batch.failedToast', { title: jobTitle(job) }), {
          durationMs: TOAST_MS,
          action: succeeded && reviewRef.current
            ? { label: t('ai.batch.review'), run: () => reviewRef.current?.(job) }
            : { label: t('ai.batch.show'), run: openJobsDialog },
        }),
    });
    return () => poller.stop();
  }, [enabled, t]);
}
