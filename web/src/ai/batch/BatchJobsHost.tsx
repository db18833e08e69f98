// The jobs dialog of a document window: live job list, checks, discarding and opening a review.
import { useEffect, useState } from 'react';
import { useTranslation } from 'react-i18next';
import { useStore } from 'zustand';
import type { DocumentSession } from '../../document-state';
import { showToast } from '../../workspace/toasts';
import { deleteBatch, getBatchStatus } from '../client/commands';
import { loadConnections } from '../connections/store';
import type { WorkspaceStore } from '../workspace/workspaceStore';
import type { AiRequest } from '../workspace/requests';
import { BatchJobsDialog } from './BatchJobsDialog';
import { isFinished, isSucceeded, type AiBatchJob } from './jobs';
import { closeJobsDialog, useJobsDialogOpen } from './jobsDialogState';
import { checkJob } from './poller';
import { remapJob } from './remapJob';
import { isMultiRewrite, jobVerdict, rewriteRows } from './rewriteRows';
import { discardJob } from './submitJob';
import { batchJobStore } from './useBatchPoller';

export function useBatchJobs(): AiBatchJob[] {
  const store = batchJobStore();
  const [jobs, setJobs] = useState(() => store.list());
  useEffect(() => {
    const stop = store.subscribe(() => setJobs(store.list()));
    setJobs(store.list());
    return stop;
  }, [store]);
  return jobs;
}

export const pathOf = (handle: { kind: string; path?: string; lastKnownPath?: string } | null): string | null =>
  handle ? (handle.kind === 'path' ? (handle.path ?? null) : (handle.lastKnownPath ?? null)) : null;

/** Opens the review of a succeeded job in the AI panel, remapped to the document as it is now. */
export function openJobReview(job: AiBatchJob, workspace: WorkspaceStore, session: DocumentSession, t: (k: string, v?: Record<string, unknown>) => string): void {
  if (!isSucceeded(job)) return;
  const state = session.store.getState();
  const path = pathOf(state.documentHandle as never);
  if (job.documentPath !== path) {
    void showToast(t('ai.batch.otherDocument', { file: (job.documentPath ?? '').split(/[\\/]/).pop() ?? '' }));
    return;
  }
  const remapped = remapJob(job, state.boards, state.settings);
  closeJobsDialog();
  const request = remapped.request as unknown as AiRequest;
  workspace.open({
    ...request,
    instruction: job.instruction,
    batch: {
      jobId: job.id,
      resultText: remapped.resultText,
      changedTitles: remapped.changedTitles,
      ...(isMultiRewrite(job.request) ? { rewriteRows: rewriteRows(job, remapped.resolutions, state.boards, state.settings) } : {}),
    },
  });
}

export function BatchJobsHost({ session, workspace }: { session: DocumentSession; workspace: WorkspaceStore }) {
  const { t } = useTranslation();
  const open = useJobsDialogOpen();
  const jobs = useBatchJobs();
  const path = useStore(session.store, (s) => pathOf(s.documentHandle as never));
  const boards = useStore(session.store, (s) => s.boards);
  const settings = useStore(session.store, (s) => s.settings);
  if (!open) return null;
  const store = batchJobStore();
  return (
    <BatchJobsDialog
      jobs={jobs}
      documentPath={path}
      onClose={closeJobsDialog}
      verdictOf={(job) => (job.documentPath === path ? jobVerdict(job, boards, settings) : null)}
      onReview={(job) => openJobReview(job, workspace, session, t)}
      onCheck={(job) => checkJob(store, job, { connections: () => loadConnections().connections, status: getBatchStatus })}
      onDiscard={(job) => discardJob(store, job, loadConnections().connections, deleteBatch, isFinished(job))}
    />
  );
}
