// How card text is shown: rendered or as raw source, which formats render, and the format of
// cards that carry no format marker.
import { useTranslation } from 'react-i18next';
import type { CardSyntax, CardViewOptions } from '../document';
import { commitOpenCardEditors } from '../workspace-commands';
import { OptionToggle } from './OptionControls';

type TextOptions = Pick<CardViewOptions, 'rawMode' | 'renderMarkdown' | 'renderFountain'>;

export interface TextDisplayOptionsProps {
  options: TextOptions;
  onUpdate: (options: Partial<TextOptions>) => void;
  overriddenKeys?: readonly string[];
  scope: 'board' | 'column';
  /** The scope's own default format; null when a column follows the document. */
  defaultSyntax?: CardSyntax | null;
  /** The document's format, which a column without its own follows. */
  inheritedSyntax?: CardSyntax;
  onDefaultSyntaxChange?: (syntax: CardSyntax | null) => void;
  showInheritedDefaults?: boolean;
}

export function TextDisplayOptions(props: TextDisplayOptionsProps) {
  const { t } = useTranslation();
  const overridden = (key: string) => props.overriddenKeys?.includes(key) ?? false;
  const inherited = props.inheritedSyntax ?? 'markdown';
  const formatLabel = (syntax: CardSyntax) =>
    t(syntax === 'markdown' ? 'viewOptions.formatMarkdown' : syntax === 'fountain' ? 'viewOptions.formatFountain' : 'viewOptions.formatPlain');
  const raw = props.options.rawMode;

  const setRaw = (rawMode: boolean) => {
    if (rawMode === raw) return;
    // Open drafts are written first; a draft in conflict keeps the display as it is.
    if (!commitOpenCardEditors()) return;
    props.onUpdate({ rawMode });
  };

  const follows = props.scope === 'column' && (props.defaultSyntax ?? null) === null;
  const current = follows ? inherited : (props.defaultSyntax ?? inherited);
  const formats: Array<{ value: CardSyntax | null; label: string }> = [
    { value: 'markdown', label: formatLabel('markdown') },
    { value: 'fountain', label: formatLabel('fountain') },
    { value: 'raw', label: formatLabel('raw') },
  ];
  if (props.scope === 'column') formats.push({ value: null, label: t('viewOptions.useDocumentDefault', { format: formatLabel(inherited) }) });

  return (
    <div className="vo-text-display" role="group" aria-label={t('viewOptions.textDisplay')}>
      <div role="radiogroup" aria-label={t('viewOptions.displayMode')} className="vo-row" data-overridden={overridden('rawMode') ? 'true' : undefined}>
        <button type="button" role="radio" aria-checked={!raw} onClick={() => setRaw(false)}>
          {t('viewOptions.rendered')}
        </button>
        <button type="button" role="radio" aria-checked={raw} onClick={() => setRaw(true)}>
          {t('viewOptions.rawSource')} <span className="vo-hint">{t('viewOptions.rawHint')}</span>
        </button>
      </div>
      <OptionToggle
        label={t('viewOptions.renderMarkdown')}
        checked={props.options.renderMarkdown}
        disabled={raw}
        overridden={overridden('renderMarkdown')}
        onChange={(renderMarkdown) => props.onUpdate({ renderMarkdown })}
      />
      <OptionToggle
        label={t('viewOptions.renderFountain')}
        checked={props.options.renderFountain}
        disabled={raw}
        overridden={overridden('renderFountain')}
        onChange={(renderFountain) => props.onUpdate({ renderFountain })}
      />
      {raw ? <p className="vo-note">{t('viewOptions.retainedNote')}</p> : null}
      {props.onDefaultSyntaxChange ? (
        <div role="radiogroup" aria-label={t('viewOptions.defaultFormat')} className="vo-default-format">
          <div className="vo-label">
            {t('viewOptions.defaultFormat')} <span className="vo-hint">{t('viewOptions.defaultFormatHint')}</span>
          </div>
          <div className="vo-value">{follows && (props.showInheritedDefaults ?? true) ? t('viewOptions.inherited', { format: formatLabel(current) }) : formatLabel(current)}</div>
          {formats.map((f) => (
            <button
              key={String(f.value)}
              type="button"
              role="radio"
              aria-checked={f.value === null ? follows : !follows && current === f.value}
              onClick={() => props.onDefaultSyntaxChange!(f.value)}
            >
              {f.label}
            </button>
          ))}
        </div>
      ) : (
        <p className="vo-note">
          {t('viewOptions.defaultFormat')}: {t('viewOptions.fixedValue')} <span className="vo-hint">{t('viewOptions.fixedHint')}</span>
        </p>
      )}
    </div>
  );
}
