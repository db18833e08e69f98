// The inspector's Logic section: the condition showing this scene and the variable changes made
// when it begins, written as play tags of the card.
import { useState } from 'react';
import { useTranslation } from 'react-i18next';
import { parsePlayTag, type StoryValue } from '../../story';
import type { StoryCommand } from '../commands';
import { changeTag, CHANGES, COMPARISONS, conditionTag, type Change, type Comparison, type LogicError } from './logicTags';

export interface LogicSectionProps {
  cardId: string;
  tags: readonly string[];
  namespace: string;
  variables: Readonly<Record<string, { init: StoryValue }>>;
  readOnly: boolean;
  run(command: StoryCommand): void;
}

function useForm<Op extends string>(firstOp: Op) {
  const [variable, setVariable] = useState('');
  const [op, setOp] = useState<Op>(firstOp);
  const [value, setValue] = useState('');
  const [error, setError] = useState<LogicError | null>(null);
  return { variable, setVariable, op, setOp, value, setValue, error, setError };
}

export function LogicSection({ cardId, tags, namespace, variables, readOnly, run }: LogicSectionProps) {
  const { t } = useTranslation();
  const parsed = tags.map((tag) => ({ tag, parsed: parsePlayTag(tag, namespace) }));
  const guard = parsed.find((p) => p.parsed?.kind === 'guard');
  const changes = parsed.flatMap((p) => (p.parsed?.kind === 'mutation' ? [{ tag: p.tag, name: p.parsed.mutation.name }] : []));
  const condition = useForm<Comparison>('==');
  const change = useForm<Change>('=');
  const names = Object.keys(variables).sort();
  const variableSelect = (form: { variable: string; setVariable(v: string): void }, label: string) => (
    <label>
      <span>{label}</span>
      <select value={form.variable} disabled={readOnly} onChange={(e) => form.setVariable(e.target.value)}>
        <option value="">—</option>
        {names.map((name) => (
          <option key={name} value={name}>
            {name}
          </option>
        ))}
      </select>
    </label>
  );
  const errorOf = (error: LogicError | null) =>
    error ? (
      <p className="story-panel-error" role="alert">
        {t(`storyPanels.logic.errors.${error}`)}
      </p>
    ) : null;
  return (
    <div className="story-inspector-logic">
      <form
        aria-label={t('storyPanels.logic.condition')}
        onSubmit={(e) => {
          e.preventDefault();
          const made = conditionTag(namespace, variables, condition.variable, condition.op, condition.value);
          if ('error' in made) return condition.setError(made.error);
          condition.setError(null);
          run({ type: 'setTag', ids: [cardId], field: 'condition', tag: made.tag });
        }}
      >
        <h4>{t('storyPanels.logic.condition')}</h4>
        <p className="story-panel-note">{t('storyPanels.logic.conditionNote')}</p>
        {guard ? (
          <p className="story-panel-muted">
            {t('storyPanels.logic.existing')} <code>{guard.tag}</code>
          </p>
        ) : null}
        {variableSelect(condition, t('storyPanels.logic.variable'))}
        <label>
          <span>{t('storyPanels.logic.comparison')}</span>
          <select value={condition.op} disabled={readOnly} onChange={(e) => condition.setOp(e.target.value as Comparison)}>
            {COMPARISONS.map((op) => (
              <option key={op} value={op}>
                {op}
              </option>
            ))}
          </select>
        </label>
        <label>
          <span>{t('storyPanels.logic.value')}</span>
          <input value={condition.value} disabled={readOnly} onChange={(e) => condition.setValue(e.target.value)} />
        </label>
        {errorOf(condition.error)}
        <div className="story-panel-row">
          <button type="submit" className="tm-button" disabled={readOnly}>
            {t('storyPanels.inspector.apply')}
          </button>
          {guard ? (
            <button type="button" className="tm-button" disabled={readOnly} onClick={() => run({ type: 'setTag', ids: [cardId], field: 'condition' })}>
              {t('storyPanels.logic.clear')}
            </button>
          ) : null}
        </div>
      </form>
      <form
        aria-label={t('storyPanels.logic.changes')}
        onSubmit={(e) => {
          e.preventDefault();
          const made = changeTag(namespace, variables, change.variable, change.op, change.value);
          if ('error' in made) return change.setError(made.error);
          change.setError(null);
          run({ type: 'setTag', ids: [cardId], field: 'mutation', key: change.variable, tag: made.tag });
        }}
      >
        <h4>{t('storyPanels.logic.changes')}</h4>
        <ul>
          {changes.map((c) => (
            <li key={c.tag}>
              <code>{c.tag}</code>{' '}
              <button type="button" className="tm-button" disabled={readOnly} onClick={() => run({ type: 'setTag', ids: [cardId], field: 'mutation', key: c.name })}>
                {t('storyPanels.inspector.remove')}
              </button>
            </li>
          ))}
        </ul>
        {variableSelect(change, t('storyPanels.logic.variable'))}
        <label>
          <span>{t('storyPanels.logic.change')}</span>
          <select value={change.op} disabled={readOnly} onChange={(e) => change.setOp(e.target.value as Change)}>
            {CHANGES.map((op) => (
              <option key={op} value={op}>
                {t(`storyPanels.logic.ops.${op === '=' ? 'set' : op === '+=' ? 'increase' : 'decrease'}`)}
              </option>
            ))}
          </select>
        </label>
        <label>
          <span>{t('storyPanels.logic.value')}</span>
          <input value={change.value} disabled={readOnly} onChange={(e) => change.setValue(e.target.value)} />
        </label>
        {errorOf(change.error)}
        <button type="submit" className="tm-button" disabled={readOnly}>
          {t('storyPanels.inspector.apply')}
        </button>
      </form>
    </div>
  );
}
