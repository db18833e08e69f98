// Discarding a job whose result was applied or dropped in the panel.
import { deleteBatch } from '../client/commands';
import { loadConnections } from '../connections/store';
import { isFinished } from './jobs';
import { discardJob } from './submitJob';
import { batchJobStore } from './useBatchPoller';

export function discardFinishedJob(jobId: string): void {
  const store = batchJobStore();
  const job = store.list().find((j) => j.id === jobId);
  if (job) discardJob(store, job, loadConnections().connections, deleteBatch, isFinished(job));
}
