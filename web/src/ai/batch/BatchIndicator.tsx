// The header's batch indicator: ready, running and failed jobs, each shown only when there are any.
import { useTranslation } from 'react-i18next';
import { openJobsDialog } from './jobsDialogState';
import type { BatchCounts } from './useBatchPoller';

const KINDS = ['ready', 'running', 'failed'] as const;
const MARKS = { ready: '✦', running: null, failed: '!' } as const;

export function BatchIndicator({ counts, compact = false }: { counts: BatchCounts; compact?: boolean }) {
  const { t } = useTranslation();
  const shown = KINDS.filter((k) => counts[k] > 0);
  if (shown.length === 0) return null;
  const label = shown.map((k) => t(`ai.batch.indicator.${k}`, { count: counts[k] })).join(' · ');
  return (
    <button type="button" className="header-tool ai-batch-indicator" aria-label={label} title={`${label} — ${t('ai.batch.indicator.open')}`} onClick={openJobsDialog}>
      {shown.map((k, i) => (
        <span key={k} data-kind={k}>
          {i > 0 && <span aria-hidden="true"> · </span>}
          {MARKS[k] ? <span aria-hidden="true">{MARKS[k]} </span> : <span className="ai-toggle-dot" data-state="running" aria-hidden="true" />}
          <span aria-hidden="true">{compact ? counts[k] : t(i === 0 ? `ai.batch.indicator.${k}` : `ai.batch.indicator.${k}Short`, { count: counts[k] })}</span>
        </span>
      ))}
    </button>
  );
}
