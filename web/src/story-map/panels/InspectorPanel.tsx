// The Story Inspector: the selected card's story properties as forms, or the properties the
// selected cards share, every change one story command.
import { useMemo, useState } from 'react';
import { useTranslation } from 'react-i18next';
import type { Board } from '../../document';
import { DEFAULT_PLAY_NAMESPACE } from '../../document/playModeSettings';
import type { NarrativeAnalysis } from '../../story';
import type { StoryCommand } from '../commands';
import { CARD_TYPES, InspectorCard } from './InspectorCard';
import { inspectCard, type InspectedCard } from './inspectorModel';
import { PanelHeader } from './PanelHeader';
import { useSectionState } from './sectionState';

export interface InspectorPanelProps {
  boards: readonly Board[];
  analysis: NarrativeAnalysis | null;
  /** The selected cards, in selection order. */
  selectedCards: readonly string[];
  readOnly: boolean;
  run(command: StoryCommand): void;
  onSelectCards(ids: string[]): void;
  onPlayFrom(id: string): void;
  onClose(): void;
}

const MIXED = '';
const NO_VARIABLES = {};

function shared<T extends string>(cards: InspectedCard[], read: (c: InspectedCard) => T): T | typeof MIXED {
  const first = cards[0] ? read(cards[0]) : MIXED;
  return cards.every((c) => read(c) === first) ? first : MIXED;
}

function BulkProperties({ cards, readOnly, run }: { cards: InspectedCard[]; readOnly: boolean; run(command: StoryCommand): void }) {
  const { t } = useTranslation();
  const [route, setRoute] = useState('');
  const ids = cards.map((c) => c.id);
  const play = shared(cards, (c) => c.play);
  const type = shared(cards, (c) => c.type);
  return (
    <div className="story-inspector-bulk">
      <h3>{t('storyPanels.inspector.bulkTitle')}</h3>
      <p className="story-panel-note">{t('storyPanels.inspector.bulkHint')}</p>
      <p className="story-panel-muted">{t('storyPanels.inspector.selectedCount', { count: cards.length })}</p>
      <label>
        <span>{t('storyPanels.inspector.includeInPlay')}</span>
        <select value={play} disabled={readOnly} onChange={(e) => e.target.value !== MIXED && e.target.value !== 'inherit' && run({ type: 'setPlay', ids, value: e.target.value === 'included' })}>
          {play === MIXED ? <option value={MIXED}>{t('storyPanels.common.mixed')}</option> : null}
          <option value="inherit" disabled>
            {t('storyPanels.inspector.play.inherit')}
          </option>
          <option value="included">{t('storyPanels.inspector.play.included')}</option>
          <option value="excluded">{t('storyPanels.inspector.play.excluded')}</option>
        </select>
      </label>
      <label>
        <span>{t('storyPanels.inspector.cardType')}</span>
        <select
          value={CARD_TYPES.includes(type as never) ? type : MIXED}
          disabled={readOnly}
          onChange={(e) => e.target.value !== MIXED && run({ type: 'batch', commands: ids.map((id) => ({ type: 'setType', id, value: e.target.value })) })}
        >
          {!CARD_TYPES.includes(type as never) ? <option value={MIXED}>{t('storyPanels.common.mixed')}</option> : null}
          {CARD_TYPES.map((value) => (
            <option key={value} value={value}>
              {t(`storyPanels.inspector.types.${value}`)}
            </option>
          ))}
        </select>
      </label>
      <form
        className="story-panel-row"
        onSubmit={(e) => {
          e.preventDefault();
          run({ type: 'setRoute', ids, value: route });
        }}
      >
        <label>
          <span>{t('storyPanels.inspector.route')}</span>
          <input value={route} disabled={readOnly} onChange={(e) => setRoute(e.target.value)} />
        </label>
        <button type="submit" className="tm-button" disabled={readOnly}>
          {t('storyPanels.inspector.apply')}
        </button>
      </form>
      {cards.length >= 3 ? (
        <button type="button" className="tm-button" disabled={readOnly} onClick={() => run({ type: 'rejoin', ids: ids.slice(0, -1), destination: { id: ids[ids.length - 1]! } })}>
          {t('storyPanels.inspector.rejoin')}
        </button>
      ) : null}
    </div>
  );
}

export function InspectorPanel(props: InspectorPanelProps) {
  const { t } = useTranslation();
  const sections = useSectionState('inspector');
  const [follow, setFollow] = useState(true);
  const [kept, setKept] = useState<readonly string[]>(props.selectedCards);
  const subject = follow ? props.selectedCards : kept;
  const cards = useMemo(
    () => subject.map((id) => inspectCard(id, props.boards, props.analysis)).filter((c): c is InspectedCard => c !== null),
    [subject, props.boards, props.analysis],
  );
  return (
    <section className="story-panel story-inspector" aria-label={t('storyPanels.inspector.title')} data-story-inspector="">
      <PanelHeader title={t('storyPanels.inspector.title')} onClose={props.onClose} />
      <div className="story-panel-row">
        <label className="story-panel-check">
          <input
            type="checkbox"
            checked={follow}
            onChange={(e) => {
              setFollow(e.target.checked);
              if (!e.target.checked) setKept(props.selectedCards);
            }}
          />
          <span>{follow ? t('storyPanels.inspector.followSelection') : t('storyPanels.inspector.contextRetained')}</span>
        </label>
        <button type="button" className="story-panel-link" onClick={() => sections.setAll(false)}>
          {t('storyPanels.common.collapseAll')}
        </button>
        <button type="button" className="story-panel-link" onClick={() => sections.setAll(true)}>
          {t('storyPanels.common.expandAll')}
        </button>
      </div>
      {cards.length === 0 ? (
        <p className="story-panel-note">{t('storyPanels.inspector.empty')}</p>
      ) : cards.length === 1 ? (
        <InspectorCard
          key={cards[0]!.id}
          card={cards[0]!}
          boards={props.boards}
          namespace={props.analysis?.doc.settings.directiveNamespace ?? DEFAULT_PLAY_NAMESPACE}
          variables={props.analysis?.doc.variables ?? NO_VARIABLES}
          doc={props.analysis?.doc ?? null}
          readOnly={props.readOnly}
          isOpen={sections.isOpen}
          onToggle={sections.setOpen}
          run={props.run}
          onSelectCards={props.onSelectCards}
          onPlayFrom={props.onPlayFrom}
        />
      ) : (
        <BulkProperties cards={cards} readOnly={props.readOnly} run={props.run} />
      )}
    </section>
  );
}
