// One step of an edit plan in its review: what it does, its error, and its own diff.
import type { TFunction } from 'i18next';
import { useTranslation } from 'react-i18next';
import type { CompiledStep, PlanEntry, PlanLocation } from '../editPlans/planTypes';
import { LineDiffView } from './LineDiffView';

const locationText = (t: TFunction, where: PlanLocation) =>
  t(`ai.edit.location.${where.relation}`, { board: where.board, column: where.column, anchor: where.anchor ?? '' });

export interface PlanStepItemProps {
  step: CompiledStep;
  entry: PlanEntry;
  /** The card also has heading steps: its combined result shows the diff instead. */
  headingCard: boolean;
  onToggle: (index: number) => void;
}

export function PlanStepItem({ step, entry, headingCard, onToggle }: PlanStepItemProps) {
  const { t } = useTranslation();
  const p = step.preview;
  const op = t(`ai.edit.ops.${step.op}`);
  const name = p.heading?.title ?? p.label;
  const excluded = step.status === 'excluded';
  const showDiff = p.before !== undefined && p.after !== undefined && p.before !== p.after && step.op !== 'heading' && !headingCard;
  return (
    <li className="ai-review-step" data-status={step.status}>
      <div>
        {step.index + 1}. {op}
        {name ? ` “${name}”` : ''}{' '}
        <button type="button" aria-pressed={excluded} onClick={() => onToggle(step.index)}>
          {excluded ? t('ai.draft.include') : t('ai.draft.exclude')}
        </button>
      </div>
      {step.error && <p className="ai-review-error">{t(step.error, step.errorValues)}</p>}
      {step.op === 'heading' && p.label && <p>{t('ai.edit.headingCard', { card: p.label })}</p>}
      {p.parts && (
        <div>
          <p>{t('ai.edit.splitInto', { count: p.parts.length })}</p>
          {p.parts.map((part, i) => (
            <div key={i}>
              <strong>{i === 0 ? t('ai.edit.splitOriginal') : t('ai.edit.splitNew')}</strong>
              <pre className="ai-diff">{part}</pre>
            </div>
          ))}
        </div>
      )}
      {p.heading && (
        <p>
          {p.heading.anchor !== null
            ? t('ai.edit.headingBefore', { title: p.heading.title, level: p.heading.level, anchor: p.heading.anchor })
            : t('ai.edit.headingAtStart', { title: p.heading.title, level: p.heading.level })}
        </p>
      )}
      {p.columns && <p>{t('ai.edit.columns', { columns: p.columns.join(' · ') })}</p>}
      {p.from && <p>{t('ai.edit.from', { location: locationText(t, p.from) })}</p>}
      {p.to && <p>{t('ai.edit.to', { location: locationText(t, p.to) })}</p>}
      {p.added && p.added.length > 0 && <p>{t('ai.edit.tagsAdded', { tags: p.added.map((x) => `#${x}`).join(' ') })}</p>}
      {p.removed && p.removed.length > 0 && <p>{t('ai.edit.tagsRemoved', { tags: p.removed.map((x) => `#${x}`).join(' ') })}</p>}
      {showDiff && <LineDiffView before={p.before} after={p.after} />}
      {p.before === undefined && p.after !== undefined && entry.op !== 'heading' && (
        <pre className="ai-diff" aria-label={t('ai.edit.newText')}>
          {p.after}
        </pre>
      )}
      {step.op === 'delete' && p.before !== undefined && (
        <p className="ai-review-deleted" aria-label={t('ai.edit.deleted')}>
          {p.before}
        </p>
      )}
    </li>
  );
}
