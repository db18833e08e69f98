// The Story Health report under the play header: one row per issue, a row with a card
// reveals that card in the board.
import { useTranslation } from 'react-i18next';
import type { HealthIssue, StoryHealthReport } from '../../story/playDocument';
import { StoryHealthCopyButton } from '../StoryHealthCopyButton';

export function healthCounts(report: StoryHealthReport, t: (key: string, values?: Record<string, unknown>) => string): string {
  const parts: string[] = [];
  if (report.counts.error) parts.push(t('playMode.shell.errors', { count: report.counts.error }));
  if (report.counts.warning) parts.push(t('playMode.shell.warnings', { count: report.counts.warning }));
  if (report.counts.info) parts.push(t('playMode.shell.infos', { count: report.counts.info }));
  return parts.join(' · ');
}

function issueText(issue: HealthIssue, t: (key: string, values?: Record<string, unknown>) => string): string {
  let text = `${issue.severity} ${issue.code} — ${issue.message}`;
  if (issue.route) text += t('playMode.shell.route', { value: issue.route });
  if (issue.nodeId) text += t('playMode.shell.node', { value: issue.nodeId });
  if (issue.cardId) text += t('playMode.shell.card', { value: issue.cardId });
  if (issue.columnName) text += t('playMode.shell.column', { value: issue.columnName });
  return text;
}

export function StoryHealthPanel(props: { report: StoryHealthReport; docked: boolean; onClose: () => void; onRevealCard?: (cardId: string) => void }) {
  const { t } = useTranslation();
  return (
    <section className="tm-play-health" data-docked={props.docked ? '' : undefined} aria-label={t('playMode.shell.showHealth')}>
      <header className="tm-play-health-head">
        <h2>{t('playMode.shell.healthHeading', { counts: healthCounts(props.report, t) })}</h2>
        <StoryHealthCopyButton report={props.report} />
        <button type="button" aria-label={t('playMode.shell.closeHealth')} onClick={props.onClose}>✕</button>
      </header>
      <ul>
        {props.report.issues.map((issue, i) => (
          <li key={i} data-severity={issue.severity}>
            {issue.cardId && props.onRevealCard ? (
              <button type="button" title={t('playMode.shell.showCard')} onClick={() => props.onRevealCard!(issue.cardId!)}>
                {issueText(issue, t)}
              </button>
            ) : (
              <span>{issueText(issue, t)}</span>
            )}
          </li>
        ))}
      </ul>
    </section>
  );
}
