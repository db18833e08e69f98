// The review of a computed story change: health before and after, connections, and every card's diff.
import { useTranslation } from 'react-i18next';
import type { Board } from '../../document';
import { issueText } from '../apply/storyChecks';
import { LineDiffView } from '../review/LineDiffView';
import type { StoryChange } from './storyTypes';

export function cardTitleIn(boards: readonly Board[], id: string): string {
  for (const b of boards) for (const c of b.columns) for (const item of c.items) {
    if (item.id === id) return item.text.split('\n').find((l) => l.trim() !== '')?.trim() || id;
  }
  return id;
}

export function StoryChangeReview({ change }: { change: StoryChange<{ boards: Board[] }> }) {
  const { t } = useTranslation();
  const boards = change.state.boards;
  const title = (id: string) => cardTitleIn(boards, id);
  const line = (c: { from: string; to: string; label: string }) => `${title(c.from)} → ${title(c.to)}${c.label ? ` (${c.label})` : ''}`;
  const { beforeHealth: before, afterHealth: after } = change;
  return (
    <div className="ai-story-review">
      <p>
        {t('ai.structural.health', {
          beforeErrors: before.counts.error,
          beforeWarnings: before.counts.warning,
          afterErrors: after.counts.error,
          afterWarnings: after.counts.warning,
        })}
      </p>
      <ul className="ai-story-lines">
        {change.createdColumns.map((c) => <li key={`col-${c.id}`}>{t('ai.structural.createColumn', { column: c.name, board: c.boardName })}</li>)}
        {change.convertedToChoices.map((id) => <li key={`choice-${id}`}>{t('ai.structural.convertToChoice', { card: title(id) })}</li>)}
        {change.removedConnections.map((c, i) => <li key={`rm-${i}`} className="ai-diff-removed">− {line(c)}</li>)}
        {change.connections.map((c, i) => <li key={`add-${i}`} className="ai-diff-added">+ {line(c)}</li>)}
        {change.changedConnections.map((c, i) => (
          <li key={`chg-${i}`}>{t('ai.structural.changedConnection', { from: title(c.from), to: title(c.to), before: c.beforeLabel, after: c.afterLabel })}</li>
        ))}
      </ul>
      {change.changes.map((c) => (
        <section key={c.cardId} className="ai-story-card" data-card-id={c.cardId}>
          <h4>{title(c.cardId)}</h4>
          <LineDiffView before={c.before} after={c.after} />
        </section>
      ))}
      {after.issues.length > 0 && (
        <details>
          <summary>{t('ai.structural.healthDetails')}</summary>
          <ul>
            {after.issues.map((issue, i) => <li key={i}>{issueText(issue)}</li>)}
          </ul>
        </details>
      )}
    </div>
  );
}
