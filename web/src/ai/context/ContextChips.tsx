// The context section of a request panel: one chip per source with its mark, the warnings with
// their add buttons, the estimate and a view of the exact messages.
import { memo, useState } from 'react';
import { useTranslation } from 'react-i18next';
import type { RequestSnapshot } from '../budget/snapshot';
import type { ContextSource } from './source';
import type { ContextWarning } from './warnings';
import '../ai.css';

export interface ContextChipsProps {
  defaults: readonly ContextSource[];
  optional: readonly ContextSource[];
  selected: ReadonlySet<string>;
  onToggle: (id: string) => void;
  onAdd: (ids: readonly string[]) => void;
  snapshot: RequestSnapshot;
  /** Sources the request may change. */
  targets?: ReadonlySet<string>;
  warnings?: readonly ContextWarning[];
  busy?: boolean;
  compact?: boolean;
  /** A translation key shown under the heading. */
  note?: string;
  thinWarning?: boolean;
}

const THIN_STORY_CHARS = 200;

function ContextChipsView(props: ContextChipsProps) {
  const { t, i18n } = useTranslation();
  const [showAll, setShowAll] = useState(false);
  const [showPayload, setShowPayload] = useState(false);
  const { snapshot, selected, targets } = props;
  const omitted = new Set(snapshot.omitted);

  const label = (s: ContextSource): string => {
    if (s.kind === 'organization' && s.ui) {
      const levels = (s.ui.values?.levels as [string, string][] | undefined) ?? [];
      const summary = levels
        .map(([level, structure]) => `${t(`ai.contextLabels.levels.${level}`)} → ${t(`ai.contextLabels.structures.${structure}`)}`)
        .join(' · ');
      return t(s.ui.labelKey, { summary });
    }
    return s.ui ? t(s.ui.labelKey, s.ui.values) : s.label;
  };

  const chip = (s: ContextSource) => {
    const isSelected = s.required || selected.has(s.id);
    const left = !snapshot.preview && isSelected && !s.required && omitted.has(s.label);
    const mark = left ? '! ' : targets?.has(s.id) ? '✎ ' : s.required ? '● ' : isSelected ? '✓ ' : '+ ';
    const tip = [targets?.has(s.id) ? t('ai.context.targetChip') : null, s.ui?.hintKey ? t(s.ui.hintKey) : null]
      .filter(Boolean)
      .join(' ');
    return (
      <button
        key={s.id}
        type="button"
        className="ai-chip"
        data-source={s.id}
        aria-pressed={isSelected}
        title={tip || undefined}
        disabled={s.required || props.busy}
        onClick={() => props.onToggle(s.id)}
      >
        {mark}
        {label(s)}
        {left ? ` — ${t('ai.omitted')}` : ''}
      </button>
    );
  };

  const optionalShown = showAll ? props.optional : props.optional.filter((s) => selected.has(s.id));
  return (
    <section className="ai-context" aria-label={t('ai.context.title')}>
      {!props.compact && <h3>{t('ai.context.title')}</h3>}
      <p>{t('ai.context.estimate', { count: snapshot.charCount, chars: snapshot.charCount.toLocaleString(i18n.language) })}</p>
      {props.note && <p className="settings-muted">{t(props.note)}</p>}
      {props.thinWarning && snapshot.storyChars < THIN_STORY_CHARS && <p>{t('ai.context.thin')}</p>}
      {!snapshot.preview && snapshot.tooLarge && <p role="alert">{t('ai.feedback.contextTooLarge')}</p>}
      {!snapshot.preview && snapshot.omitted.length > 0 && <p>{t('ai.omittedSources', { sources: snapshot.omitted.join(', ') })}</p>}
      {!snapshot.preview && snapshot.partial.length > 0 && <p>{t('ai.partialSources', { sources: snapshot.partial.join(', ') })}</p>}
      {(props.warnings ?? []).map((w) => (
        <p key={w.key + JSON.stringify(w.values ?? {})} className="ai-context-warning">
          {t(w.key, w.values)}{' '}
          {w.add && (
            <button type="button" className="tm-button" disabled={props.busy} onClick={() => props.onAdd(w.add!.ids)}>
              {t(w.add.labelKey)}
            </button>
          )}
        </p>
      ))}
      <div className="ai-chips">
        {props.defaults.map(chip)}
        {optionalShown.map(chip)}
        {!showAll && props.optional.length > optionalShown.length && (
          <button type="button" className="tm-button" onClick={() => setShowAll(true)}>
            {t('ai.context.addContext')}
          </button>
        )}
      </div>
      <button type="button" className="tm-button" aria-expanded={showPayload} onClick={() => setShowPayload((v) => !v)}>
        {showPayload ? t('ai.context.hidePayload') : t(snapshot.preview ? 'ai.context.showPreview' : 'ai.context.showPayload')}
      </button>
      {showPayload && (
        <pre className="ai-payload">{snapshot.messages.map((m) => `[${m.role}]\n${m.content}`).join('\n\n')}</pre>
      )}
    </section>
  );
}

/** Drawn again only when its props change: the request panel draws again at every key of the instruction. */
export const ContextChips = memo(ContextChipsView);
