// The rows of a several-card rewrite back from a batch: the author keeps or drops each ready
// card and applies the kept ones as one rewrite.
import { useState } from 'react';
import { useTranslation } from 'react-i18next';
import { LineDiffView } from '../review/LineDiffView';
import { rowSummary, type RewriteRow } from './rewriteRows';

export interface BatchRewriteReviewProps {
  rows: readonly RewriteRow[];
  disabled: boolean;
  onApply: (rows: RewriteRow[]) => void;
}

export function BatchRewriteReview({ rows, disabled, onApply }: BatchRewriteReviewProps) {
  const { t } = useTranslation();
  const [excluded, setExcluded] = useState<ReadonlySet<string>>(() => new Set());
  const included = rows.filter((r) => r.status === 'ready' && !excluded.has(r.sentId));
  const toggle = (id: string) =>
    setExcluded((now) => {
      const next = new Set(now);
      if (!next.delete(id)) next.add(id);
      return next;
    });
  return (
    <section className="ai-rewrites" aria-label={t('ai.batch.rewrite.rows')}>
      <p role="status">{rowSummary(rows, (k, v) => t(k, v))}</p>
      {rows.map((row) => (
        <section key={row.sentId} className="ai-batch-rewrite-row" data-status={row.status} aria-label={row.title}>
          <h4>{row.title}</h4>
          <p className="settings-muted">
            {t(`ai.batch.rewrite.status.${row.status}`)}
            {row.reason ? ` · ${t(row.reason)}` : ''}
          </p>
          {row.status === 'ready' && (
            <>
              <label className="ai-inline">
                <input type="checkbox" checked={!excluded.has(row.sentId)} onChange={() => toggle(row.sentId)} />
                {t('ai.batch.rewrite.include', { title: row.title })}
              </label>
              <LineDiffView before={row.before} after={row.replacement} />
            </>
          )}
        </section>
      ))}
      <button type="button" className="tm-button tm-button-primary" disabled={disabled || included.length === 0} onClick={() => onApply(included)}>
        {t('ai.batch.rewrite.apply', { count: included.length })}
      </button>
    </section>
  );
}
