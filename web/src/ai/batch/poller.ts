// Checking batch jobs at the provider: one job at a time, once a minute while a window is open,
// and one "ready" toast per job however many windows check it.
import type { BatchStatus } from '../../bridge';
import { normalizeAiError } from '../client/errors';
import type { AiConnection } from '../connections/store';
import { isFinished, isSucceeded, type AiBatchJob } from './jobs';
import type { BatchJobStore } from './jobStore';

export const POLL_INTERVAL_MS = 60_000;
export const TOAST_MS = 15_000;

export interface CheckDeps {
  connections: () => readonly AiConnection[];
  status: (connection: AiConnection, batchId: string) => Promise<BatchStatus>;
  now?: () => number;
}

/** Checks one job and stores what was learnt; answers the job and whether it finished now. */
export async function checkJob(store: BatchJobStore, job: AiBatchJob, deps: CheckDeps): Promise<{ job: AiBatchJob | null; finishedNow: boolean }> {
  const now = (deps.now ?? Date.now)();
  const wasFinished = isFinished(job);
  const connection = deps.connections().find((c) => c.id === job.connectionId);
  const finish = (error: { code: string; message: string }) => ({ job: store.update(job.id, { error, finishedAt: now }), finishedNow: !wasFinished });
  if (!connection) return finish({ code: 'no_connection', message: '' });
  let answer: BatchStatus;
  try {
    answer = await deps.status(connection, job.batchId);
  } catch (failure) {
    const error = normalizeAiError(failure);
    if (error.code === 'model_missing') return finish({ code: 'batch_failed', message: '' });
    return { job: store.update(job.id, { checkedAt: now, checkError: { code: error.code, message: error.message } }), finishedNow: false };
  }
  let finishedNow = false;
  const updated = store.update(job.id, (current) => {
    const next: Partial<AiBatchJob> = {
      checkedAt: now,
      checkError: undefined,
      status: answer.status,
      counts: { total: answer.total, completed: answer.completed, failed: answer.failed },
    };
    if (typeof answer.text === 'string' && answer.text !== '')
      next.result = { text: answer.text, finishReason: answer.finishReason, inputTokens: answer.inputTokens, outputTokens: answer.outputTokens, cost: answer.cost };
    if (answer.error) next.error = { code: answer.error.code, message: answer.error.message };
    if (!isFinished(current) && isFinished({ ...current, ...next } as AiBatchJob)) {
      next.finishedAt = now;
      finishedNow = true;
    }
    return next;
  });
  return { job: updated, finishedNow };
}

export interface PollerDeps extends CheckDeps {
  store: BatchJobStore;
  /** Tells the writer a job finished: ready or failed. */
  toast: (job: AiBatchJob, succeeded: boolean) => void;
  intervalMs?: number;
}

export interface BatchPoller {
  /** Checks every unfinished job now, unless a run is still going. */
  run(): Promise<void>;
  stop(): void;
}

export function startBatchPoller(deps: PollerDeps): BatchPoller {
  let running = false;
  let stopped = false;
  const run = async () => {
    if (running || stopped) return;
    running = true;
    try {
      for (const job of deps.store.list().filter((j) => !isFinished(j))) {
        if (stopped) break;
        const { job: checked, finishedNow } = await checkJob(deps.store, job, deps);
        if (!checked || !finishedNow) continue;
        // Marked against the stored job, so a window that already told the writer wins.
        const marked = deps.store.update(checked.id, (current) => (current.notified ? null : { notified: true }));
        if (marked) deps.toast(marked, isSucceeded(marked));
      }
    } finally {
      running = false;
    }
  };
  const timer = setInterval(() => void run(), deps.intervalMs ?? POLL_INTERVAL_MS);
  void run();
  return {
    run,
    stop() {
      stopped = true;
      clearInterval(timer);
    },
  };
}
