// The review of an edit plan: read-only until applied; exclusions compile the plan again.
import { useMemo, useState } from 'react';
import { useTranslation } from 'react-i18next';
import { isPlanApplicable } from '../editPlans/compileEditPlan';
import type { CompiledPlan, CompiledStep, EditPlan } from '../editPlans/planTypes';
import { cardsWithHeadings, groupSteps, headingResults, structurePreview } from '../editPlans/reviewModel';
import { notPersistableText } from '../apply/roundTrip';
import { LineDiffView } from './LineDiffView';
import { PlanStepItem } from './PlanStepItem';
import { StructurePreview } from './StructurePreview';
import './review.css';

export interface PlanReviewProps {
  plan: EditPlan;
  compile: (excluded: ReadonlySet<number>) => CompiledPlan;
  /** The request is still current and no generation runs. */
  canApply: boolean;
  onApply: (compiled: CompiledPlan) => void;
}

export function PlanReview({ plan, compile, canApply, onApply }: PlanReviewProps) {
  const { t } = useTranslation();
  const [excluded, setExcluded] = useState<ReadonlySet<number>>(new Set());
  const compiled = useMemo(() => compile(excluded), [compile, excluded]);
  const setMany = (indexes: number[], exclude: boolean) =>
    setExcluded((old) => {
      const next = new Set(old);
      for (const i of indexes) {
        if (exclude) next.add(i);
        else next.delete(i);
      }
      return next;
    });
  const toggle = (i: number) => setMany([i], !excluded.has(i));
  const groups = groupSteps(compiled.steps);
  const headingCards = cardsWithHeadings(compiled);
  const headings = headingResults(compiled);
  const structure = structurePreview(compiled, plan);
  const okCount = compiled.steps.filter((s) => s.status === 'ok').length;
  const item = (s: CompiledStep) => (
    <PlanStepItem key={s.index} step={s} entry={plan.steps[s.index]!} headingCard={s.op !== 'heading' && !!s.preview.cardId && headingCards.has(s.preview.cardId)} onToggle={toggle} />
  );
  const error =
    compiled.error === null
      ? null
      : compiled.error === 'ai.feedback.notPersistable'
        ? notPersistableText((k, v) => t(k, v), compiled.error, compiled.persistence)
        : t(compiled.error);
  return (
    <div className="ai-plan-review">
      <h3>{t('ai.edit.plan')}</h3>
      {plan.summary && <p>{plan.summary}</p>}
      {plan.assumptions.length > 0 && (
        <>
          <h4>{t('ai.edit.assumptions')}</h4>
          <ul>{plan.assumptions.map((a, i) => <li key={i}>{a}</li>)}</ul>
        </>
      )}
      {plan.questions.length > 0 && (
        <>
          <h4>{t('ai.edit.questions')}</h4>
          <ul>{plan.questions.map((q, i) => <li key={i}>{q}</li>)}</ul>
          <p>{t('ai.edit.questionsHint')}</p>
        </>
      )}
      {plan.steps.length === 0 && plan.questions.length === 0 && <p>{t('ai.edit.noSteps')}</p>}
      {groups ? (
        groups.map((g) => {
          const all = g.steps.map((s) => s.index);
          const allOut = g.steps.every((s) => s.status === 'excluded');
          return (
            <details key={g.op} open={g.open} aria-label={t(`ai.edit.ops.${g.op}`)}>
              <summary>
                {t(`ai.edit.ops.${g.op}`)} ({g.steps.length}){g.blocked > 0 ? ` · ${t('ai.edit.blockedCount', { count: g.blocked })}` : ''}
              </summary>
              <button type="button" onClick={() => setMany(all, !allOut)}>
                {allOut ? t('ai.edit.includeAll') : t('ai.edit.excludeAll')}
              </button>
              <ol>{g.steps.map(item)}</ol>
            </details>
          );
        })
      ) : (
        <ol>{compiled.steps.map(item)}</ol>
      )}
      {compiled.steps.some((s) => s.status === 'blocked') && <p className="ai-review-error">{t('ai.edit.blocked')}</p>}
      {error && <p className="ai-review-error">{error}</p>}
      {compiled.issues.length > 0 && (
        <>
          <h4>{t('ai.edit.issues')}</h4>
          <ul>{compiled.issues.map((issue, i) => <li key={i}>{issue}</li>)}</ul>
        </>
      )}
      {headings.map((h) => (
        <section key={h.cardId} aria-label={t('ai.edit.headingCard', { card: h.title })}>
          <h4>{t('ai.edit.headingCard', { card: h.title })}</h4>
          <p>
            {t('ai.edit.headingResult')} · {h.place}
          </p>
          <p>{t('ai.edit.headingResultHint')}</p>
          {h.before === null ? (
            <LineDiffView entries={h.after.split('\n').map((text) => ({ op: 'added' as const, text }))} />
          ) : (
            <LineDiffView before={h.before} after={h.after} />
          )}
        </section>
      ))}
      {structure && structure.length > 0 && <StructurePreview boards={structure} />}
      <button type="button" disabled={!canApply || !isPlanApplicable(compiled)} onClick={() => onApply(compiled)}>
        {t('ai.edit.apply', { count: okCount })}
      </button>
    </div>
  );
}
