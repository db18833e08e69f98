// The jobs dialog: every batch job of the device, newest first, with review, check and discard.
import { useState } from 'react';
import { useTranslation } from 'react-i18next';
import { Dialog } from '../../ui';
import { aiErrorText, type AiError } from '../client/errors';
import { isFinished, isSucceeded, jobTitle, type AiBatchJob } from './jobs';

export interface BatchJobsDialogProps {
  jobs: readonly AiBatchJob[];
  documentPath: string | null;
  onClose: () => void;
  onReview: (job: AiBatchJob) => void;
  onCheck: (job: AiBatchJob) => Promise<unknown>;
  onDiscard: (job: AiBatchJob) => void;
  /** A succeeded job's own verdict beyond "ready" (needs attention, questions, …), as a key. */
  verdictOf?: (job: AiBatchJob) => string | null;
  now?: () => number;
}

const fileOf = (path: string) => path.split(/[\\/]/).pop() ?? path;

function JobRow({ job, props }: { job: AiBatchJob; props: BatchJobsDialogProps }) {
  const { t, i18n } = useTranslation();
  const [checking, setChecking] = useState(false);
  const [confirming, setConfirming] = useState(false);
  const finished = isFinished(job);
  const succeeded = isSucceeded(job);
  const elsewhere = job.documentPath !== props.documentPath;
  const mode = String(job.request.mode ?? 'answer');
  const date = (ms: number, withDate: boolean) =>
    new Intl.DateTimeFormat(i18n.language, withDate ? { dateStyle: 'short', timeStyle: 'short' } : { timeStyle: 'short' }).format(ms);
  const detail = [
    t(`ai.modes.${mode}.switch`),
    job.model,
    t('ai.batch.sent', { time: date(job.createdAt, true) }),
    ...(job.finishedAt !== undefined ? [t('ai.batch.finished', { time: date(job.finishedAt, false) })] : []),
    ...(typeof job.result?.cost === 'number' ? [t('ai.batch.cost', { cost: job.result.cost.toFixed(4) })] : []),
  ].join(' · ');
  let status: string;
  if (!finished) {
    const minutes = Math.max(1, Math.round(((props.now ?? Date.now)() - job.createdAt) / 60_000));
    status = [
      t(job.status === 'validating' ? 'ai.batch.status.waiting' : 'ai.batch.status.running'),
      t('ai.batch.runningFor', { count: minutes }),
      t('ai.batch.providerStatus', { status: job.status, done: job.counts?.completed ?? 0, total: job.counts?.total || 1 }),
      ...(job.checkedAt !== undefined ? [t('ai.batch.lastChecked', { time: date(job.checkedAt, false) })] : []),
    ].join(' · ');
  } else if (succeeded) {
    status = t(props.verdictOf?.(job) ?? 'ai.batch.status.ready');
  } else {
    status = `${t('ai.batch.status.failed')}: ${aiErrorText(t, (job.error ?? { code: 'batch_failed' }) as Pick<AiError, 'code'>)}`;
  }
  const discard = () => {
    if (!finished && !confirming) return setConfirming(true);
    props.onDiscard(job);
  };
  return (
    <li className="ai-batch-job" data-job-id={job.id}>
      <strong>{jobTitle(job) || t(`ai.modes.${mode}.title`)}</strong>
      <p className="settings-muted">{detail}</p>
      <p>{status}</p>
      {job.checkError && <p role="status">{t('ai.batch.checkFailed', { reason: aiErrorText(t, job.checkError as Pick<AiError, 'code'>) })}</p>}
      {elsewhere && job.documentPath && <p className="settings-muted">{t('ai.batch.otherDocument', { file: fileOf(job.documentPath) })}</p>}
      {confirming && <p role="alert">{t('ai.batch.discardRunning')}</p>}
      <div className="ai-inline">
        {succeeded && (
          <button type="button" className="tm-button tm-button-primary" disabled={elsewhere} onClick={() => props.onReview(job)}>{t('ai.batch.review')}</button>
        )}
        {!finished && (
          <button
            type="button"
            className="tm-button"
            disabled={checking}
            onClick={() => {
              setChecking(true);
              void props.onCheck(job).finally(() => setChecking(false));
            }}
          >
            {t(checking ? 'ai.batch.checking' : 'ai.batch.checkNow')}
          </button>
        )}
        <button type="button" className="tm-button" onClick={discard}>{t(confirming ? 'ai.batch.discardConfirm' : 'ai.batch.discard')}</button>
      </div>
    </li>
  );
}

export function BatchJobsDialog(props: BatchJobsDialogProps) {
  const { t } = useTranslation();
  const running = props.jobs.some((j) => !isFinished(j));
  return (
    <Dialog
      title={t('ai.batch.title')}
      description={t('ai.batch.listHint')}
      onClose={props.onClose}
      closeOnBackdrop
      className="ai-batch-dialog"
      footer={
        <>
          {running && <p className="settings-muted">{t('ai.batch.typicalNote')}</p>}
          <button type="button" className="tm-button" onClick={props.onClose}>{t('ai.batch.close')}</button>
        </>
      }
    >
      {props.jobs.length === 0 ? (
        <p>{t('ai.batch.empty')}</p>
      ) : (
        <ul className="ai-batch-jobs">
          {props.jobs.map((job) => <JobRow key={job.id} job={job} props={props} />)}
        </ul>
      )}
    </Dialog>
  );
}
