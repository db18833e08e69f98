// The view-options menu: the Board tab (card view options) and the Read tab (read view
// options), for the whole board or for one column with its overrides.
import { useId, useState, type KeyboardEvent } from 'react';
import { useTranslation } from 'react-i18next';
import type { CardSyntax, CardViewOptions, EmbedDisplay, ReadViewOptions, TagVisibility } from '../document';
import { OptionCycle, OptionToggle } from './OptionControls';
import { EMBED_DISPLAY_CYCLE, EMBED_FIELDS, TAG_VISIBILITY_CYCLE, type EmbedField } from './options';
import { TextDisplayOptions } from './TextDisplayOptions';
import './viewOptions.css';

export type ViewOptionsTab = 'board' | 'read';

export interface ViewOptionsMenuProps {
  initialTab?: ViewOptionsTab;
  cardViewOptions: CardViewOptions;
  onCardViewUpdate: (options: Partial<CardViewOptions>) => void;
  readViewOptions: ReadViewOptions;
  onReadViewUpdate: (options: Partial<ReadViewOptions>) => void;
  cardViewOverriddenKeys?: readonly string[];
  readViewOverriddenKeys?: readonly string[];
  onResetColumn?: (target: ViewOptionsTab) => void;
  scope: 'board' | 'column';
  defaultSyntax?: CardSyntax | null;
  inheritedSyntax?: CardSyntax;
  onDefaultSyntaxChange?: (syntax: CardSyntax | null) => void;
  columnExportIncluded?: boolean;
  onColumnExportIncludedChange?: (included: boolean) => void;
  /** Opens the read appearance menu (Read tab at board scope). */
  onOpenAppearance?: () => void;
  touch?: boolean;
}

const EMBED_LABELS: Record<EmbedField, string> = {
  pdfDisplay: 'viewOptions.pdfs',
  mermaidDisplay: 'viewOptions.mermaid',
  plotDisplay: 'viewOptions.plots',
  audioDisplay: 'viewOptions.audio',
};

export function ViewOptionsMenu(props: ViewOptionsMenuProps) {
  const { t } = useTranslation();
  const [tab, setTab] = useState<ViewOptionsTab>(props.initialTab ?? 'board');
  const ids = { board: useId(), read: useId(), panel: useId() };
  const column = props.scope === 'column';
  const overriddenKeys = (tab === 'board' ? props.cardViewOverriddenKeys : props.readViewOverriddenKeys) ?? [];
  const marked = (key: string) => column && overriddenKeys.includes(key);

  const displayValues = EMBED_DISPLAY_CYCLE.map((value) => ({
    value,
    label: t(value === 'off' ? 'viewOptions.displayOff' : value === 'badge' ? 'viewOptions.displayBadge' : 'viewOptions.displayEmbed'),
  }));
  const embeds = (options: Record<EmbedField, EmbedDisplay>, update: (patch: Partial<Record<EmbedField, EmbedDisplay>>) => void) =>
    EMBED_FIELDS.map((field) => (
      <OptionCycle<EmbedDisplay>
        key={field}
        label={t(EMBED_LABELS[field])}
        value={options[field]}
        values={displayValues}
        offValue="off"
        touch={props.touch}
        overridden={marked(field)}
        onChange={(value) => update({ [field]: value })}
      />
    ));

  const onTabKey = (event: KeyboardEvent) => {
    if (event.key !== 'ArrowLeft' && event.key !== 'ArrowRight') return;
    event.preventDefault();
    const next = tab === 'board' ? 'read' : 'board';
    setTab(next);
    document.getElementById(ids[next])?.focus();
  };

  const card = props.cardViewOptions;
  const read = props.readViewOptions;
  const textDisplay = (options: CardViewOptions | ReadViewOptions, update: (patch: Partial<CardViewOptions>) => void) => (
    <TextDisplayOptions
      options={options}
      onUpdate={update}
      overriddenKeys={column ? overriddenKeys : []}
      scope={props.scope}
      defaultSyntax={props.defaultSyntax}
      inheritedSyntax={props.inheritedSyntax}
      onDefaultSyntaxChange={props.onDefaultSyntaxChange}
    />
  );

  return (
    <div className="vo-menu" role="group" aria-label={t('viewOptions.menuLabel')}>
      <div role="tablist" aria-label={t('viewOptions.tabs')} className="vo-tabs" onKeyDown={onTabKey}>
        {(['board', 'read'] as const).map((name) => (
          <button
            key={name}
            id={ids[name]}
            type="button"
            role="tab"
            aria-selected={tab === name}
            aria-controls={ids.panel}
            tabIndex={tab === name ? 0 : -1}
            onClick={() => setTab(name)}
          >
            {t(name === 'board' ? 'viewOptions.tabBoard' : 'viewOptions.tabRead')}
          </button>
        ))}
      </div>
      <div role="tabpanel" id={ids.panel} aria-labelledby={ids[tab]} className="vo-panel">
        {column ? (
          <div className="vo-scope">
            <span>{overriddenKeys.length === 0 ? t('viewOptions.followingDocument') : t('viewOptions.columnOverrides', { count: overriddenKeys.length })}</span>
            <button type="button" disabled={overriddenKeys.length === 0} onClick={() => props.onResetColumn?.(tab)}>
              {t('viewOptions.reset')}
            </button>
          </div>
        ) : null}
        {tab === 'board' ? (
          <>
            <OptionCycle<TagVisibility>
              label={t('viewOptions.tags')}
              value={card.tagVisibility}
              values={TAG_VISIBILITY_CYCLE.map((value) => ({ value, label: t(`viewOptions.tag${value[0]!.toUpperCase()}${value.slice(1)}`) }))}
              offValue="none"
              touch={props.touch}
              overridden={marked('tagVisibility')}
              onChange={(tagVisibility) => props.onCardViewUpdate({ tagVisibility })}
            />
            <OptionToggle label={t('viewOptions.dates')} checked={card.showDates} overridden={marked('showDates')} onChange={(showDates) => props.onCardViewUpdate({ showDates })} />
            <OptionToggle label={t('viewOptions.importance')} checked={card.showImportance} overridden={marked('showImportance')} onChange={(showImportance) => props.onCardViewUpdate({ showImportance })} />
            <OptionToggle label={t('viewOptions.images')} checked={card.showImages} overridden={marked('showImages')} onChange={(showImages) => props.onCardViewUpdate({ showImages })} />
            {embeds(card, props.onCardViewUpdate)}
            {textDisplay(card, props.onCardViewUpdate)}
          </>
        ) : (
          <>
            <OptionToggle label={t('viewOptions.tags')} checked={read.showTags} overridden={marked('showTags')} onChange={(showTags) => props.onReadViewUpdate({ showTags })} />
            <OptionToggle label={t('viewOptions.dates')} checked={read.showDates} overridden={marked('showDates')} onChange={(showDates) => props.onReadViewUpdate({ showDates })} />
            <OptionToggle label={t('viewOptions.importance')} checked={read.showImportance} overridden={marked('showImportance')} onChange={(showImportance) => props.onReadViewUpdate({ showImportance })} />
            <OptionToggle label={t('viewOptions.images')} checked={read.showImages} overridden={marked('showImages')} onChange={(showImages) => props.onReadViewUpdate({ showImages })} />
            {embeds(read, props.onReadViewUpdate)}
            {textDisplay(read, props.onReadViewUpdate)}
            <OptionToggle label={t('viewOptions.separators')} checked={read.showSeparators} overridden={marked('showSeparators')} onChange={(showSeparators) => props.onReadViewUpdate({ showSeparators })} />
            <OptionToggle label={t('viewOptions.flattenInstances')} checked={read.flattenInstances} overridden={marked('flattenInstances')} onChange={(flattenInstances) => props.onReadViewUpdate({ flattenInstances })} />
            {!column ? (
              <OptionToggle label={t('viewOptions.skipEmptyColumns')} checked={read.skipEmptyColumns} onChange={(skipEmptyColumns) => props.onReadViewUpdate({ skipEmptyColumns })} />
            ) : null}
            {column && props.columnExportIncluded !== undefined ? (
              <OptionToggle label={t('viewOptions.exportColumn')} checked={props.columnExportIncluded} onChange={(included) => props.onColumnExportIncludedChange?.(included)} />
            ) : null}
            {!column && props.onOpenAppearance ? (
              <button type="button" className="vo-appearance" onClick={props.onOpenAppearance}>
                {t('viewOptions.appearance')} ›
              </button>
            ) : null}
          </>
        )}
      </div>
    </div>
  );
}
