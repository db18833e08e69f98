// Drafted cards for review: each source editable and checked again, blocked ones excluded before inserting.
import { useMemo, useState } from 'react';
import { useTranslation } from 'react-i18next';
import type { DocumentSettings } from '../../document';
import { validateCandidates } from '../operations/candidates';
import type { CandidateDestination, DraftCandidate } from '../operations/types';
import { errorLine } from './feedbackText';
import './review.css';

export interface CandidateReviewProps {
  candidates: readonly DraftCandidate[];
  destination: CandidateDestination;
  settings: DocumentSettings;
  disabled?: boolean;
  onInsert: (accepted: DraftCandidate[]) => void;
}

export function CandidateReview({ candidates, destination, settings, disabled, onInsert }: CandidateReviewProps) {
  const { t } = useTranslation();
  const [sources, setSources] = useState(() => candidates.map((c) => c.source));
  const [excluded, setExcluded] = useState<ReadonlySet<string>>(new Set());
  const edited = sources.some((s, i) => s !== candidates[i]?.source);
  const checked = useMemo(() => {
    if (!edited) return [...candidates];
    try {
      return validateCandidates(candidates.map((c, i) => ({ key: c.key, source: sources[i]! })), destination, settings);
    } catch {
      return candidates.map((c, i) => ({ ...c, source: sources[i]!, errors: ['ai.feedback.destinationGone'], blocked: true }));
    }
  }, [candidates, sources, edited, destination, settings]);
  const accepted = checked.filter((c) => !excluded.has(c.key));
  const canInsert = !disabled && accepted.length > 0 && accepted.every((c) => !c.blocked);
  const toggle = (key: string) =>
    setExcluded((old) => {
      const next = new Set(old);
      if (next.has(key)) next.delete(key);
      else next.add(key);
      return next;
    });
  return (
    <div className="ai-candidates">
      {checked.map((c, i) => {
        const out = excluded.has(c.key);
        return (
          <section key={c.key} className="ai-candidate" aria-label={t('ai.draft.candidate', { number: i + 1 })}>
            <textarea
              aria-label={t('ai.draft.source', { number: i + 1 })}
              value={sources[i]}
              onChange={(e) => setSources((old) => old.map((s, k) => (k === i ? e.target.value : s)))}
            />
            {c.idCollision && <p className="ai-review-error">{t('ai.draft.idCollision', { id: c.idCollision })}</p>}
            {c.errors.length > 0 && (
              <ul className="ai-review-error" aria-label={t('ai.draft.errors')}>
                {c.errors.map((e) => (
                  <li key={e}>{errorLine(t, e)}</li>
                ))}
              </ul>
            )}
            {c.warnings.length > 0 && (
              <ul aria-label={t('ai.draft.warnings')}>
                {c.warnings.map((w, k) => (
                  <li key={k}>{w.detail ? `${w.code}: ${w.detail}` : w.code}</li>
                ))}
              </ul>
            )}
            <button type="button" aria-pressed={out} onClick={() => toggle(c.key)}>
              {out ? t('ai.draft.include') : t('ai.draft.exclude')}
            </button>
          </section>
        );
      })}
      {accepted.some((c) => c.blocked) && <p>{t('ai.draft.blockedHint')}</p>}
      <button type="button" disabled={!canInsert} onClick={() => onInsert(accepted)}>
        {t('ai.draft.insert', { count: accepted.length })}
      </button>
    </div>
  );
}
