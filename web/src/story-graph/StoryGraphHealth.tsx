// Story Health of the graph's scope under the drawing: a summary, the copy button and,
// when opened, the issues with a way to each card.
import { useState } from 'react';
import { useTranslation } from 'react-i18next';
import { StoryHealthCopyButton } from '../play/StoryHealthCopyButton';
import type { StoryHealthReport } from '../story/playDocument';

const SHOWN = 200;

export function StoryGraphHealth({ report, onRevealCard }: { report: StoryHealthReport; onRevealCard?: (cardId: string) => void }) {
  const { t } = useTranslation();
  const [open, setOpen] = useState(false);
  if (report.issues.length === 0) return <p className="tm-story-graph-health">{t('storyGraph.view.healthClean')}</p>;
  const { error, warning, info } = report.counts;
  const summary = [
    error > 0 ? t('storyGraph.view.healthErrors', { count: error }) : null,
    warning > 0 ? t('storyGraph.view.healthWarnings', { count: warning }) : null,
    info > 0 ? t('storyGraph.view.healthInfo', { count: info }) : null,
  ]
    .filter(Boolean)
    .join(' · ');
  return (
    <div className="tm-story-graph-health" data-tone={report.hasErrors ? 'error' : 'warning'}>
      <button type="button" aria-expanded={open} onClick={() => setOpen((o) => !o)}>{summary}</button>
      <StoryHealthCopyButton report={report} />
      {open && (
        <ul>
          {report.issues.slice(0, SHOWN).map((issue, i) => {
            const text = `${issue.severity} ${issue.code} — ${issue.message}${issue.nodeId ? ` · ${issue.nodeId}` : ''}${issue.cardId ? ` · ${issue.cardId}` : ''}`;
            return (
              <li key={i}>
                {issue.cardId && onRevealCard ? (
                  <button type="button" className="tm-link-button" title={t('storyGraph.view.healthReveal')} onClick={() => onRevealCard(issue.cardId!)}>{text}</button>
                ) : (
                  text
                )}
              </li>
            );
          })}
        </ul>
      )}
      {open && report.issues.length > SHOWN && <p>{t('storyGraph.view.healthShowing', { shown: SHOWN, total: report.issues.length })}</p>}
    </div>
  );
}
