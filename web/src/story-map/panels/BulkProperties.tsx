// The inspector for several cards: the properties they share, each change one command for all
// of them.
import { useState } from 'react';
import { useTranslation } from 'react-i18next';
import type { Board } from '../../document';
import type { PlayDocument } from '../../story';
import type { StoryCommand } from '../commands';
import { CARD_TYPES } from './InspectorCard';
import type { InspectedCard } from './inspectorModel';
import { audioFiles } from './libraryModel';
import { PlayInclusionSelect } from './PlayInclusionSelect';
import { AudioSection } from './StagingSections';

const MIXED = '';

function shared<T extends string>(cards: InspectedCard[], read: (c: InspectedCard) => T): T | typeof MIXED {
  const first = cards[0] ? read(cards[0]) : MIXED;
  return cards.every((c) => read(c) === first) ? first : MIXED;
}

export interface BulkPropertiesProps {
  cards: InspectedCard[];
  boards: readonly Board[];
  namespace: string;
  doc: PlayDocument | null;
  readOnly: boolean;
  run(command: StoryCommand): boolean;
}

export function BulkProperties({ cards, boards, namespace, doc, readOnly, run }: BulkPropertiesProps) {
  const { t } = useTranslation();
  const ids = cards.map((c) => c.id);
  const play = shared(cards, (c) => c.play);
  const type = shared(cards, (c) => c.type);
  const sharedRoute = shared(cards, (c) => c.route);
  const [route, setRoute] = useState(sharedRoute);
  return (
    <div className="story-inspector-bulk">
      <h3>{t('storyPanels.inspector.bulkTitle')}</h3>
      <p className="story-panel-note">{t('storyPanels.inspector.bulkHint')}</p>
      <p className="story-panel-muted">{t('storyPanels.inspector.selectedCount', { count: cards.length })}</p>
      <PlayInclusionSelect ids={ids} value={play} readOnly={readOnly} run={run} />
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
          <input value={route} placeholder={sharedRoute === MIXED && cards.some((c) => c.route !== '') ? t('storyPanels.common.mixed') : undefined} disabled={readOnly} onChange={(e) => setRoute(e.target.value)} />
        </label>
        <button type="submit" className="tm-button" disabled={readOnly}>
          {t('storyPanels.inspector.apply')}
        </button>
      </form>
      <AudioSection
        cardId={ids[0]!}
        tags={cards[0]!.tags}
        bulk={{ ids, tags: cards.map((c) => c.tags) }}
        namespace={namespace}
        doc={doc}
        audioFiles={audioFiles(boards, doc)}
        readOnly={readOnly}
        run={run}
      />
      {cards.length >= 3 ? (
        <button type="button" className="tm-button" disabled={readOnly} onClick={() => run({ type: 'rejoin', ids: ids.slice(0, -1), destination: { id: ids[ids.length - 1]! } })}>
          {t('storyPanels.inspector.rejoin')}
        </button>
      ) : null}
    </div>
  );
}
