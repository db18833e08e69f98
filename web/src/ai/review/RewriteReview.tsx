// A rewrite for review: one line diff per card, applied as one change.
import { useTranslation } from 'react-i18next';
import { LineDiffView } from './LineDiffView';

export interface RewriteEntry {
  cardId: string;
  title: string;
  before: string;
  after: string;
}

export function RewriteReview({ rewrites, disabled, onAccept }: { rewrites: readonly RewriteEntry[]; disabled?: boolean; onAccept: () => void }) {
  const { t } = useTranslation();
  return (
    <div className="ai-rewrites">
      {rewrites.map((r) => (
        <section key={r.cardId} aria-label={t('ai.rewrite.card', { title: r.title })}>
          <h4>{t('ai.rewrite.card', { title: r.title })}</h4>
          <LineDiffView before={r.before} after={r.after} />
        </section>
      ))}
      <button type="button" disabled={disabled} onClick={onAccept}>
        {t('ai.rewrite.accept')}
      </button>
    </div>
  );
}
