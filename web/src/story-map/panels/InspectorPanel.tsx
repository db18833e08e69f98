// The Story Inspector: the selected card's story properties as forms, or the properties the
// selected cards share, every change one story command.
import { useMemo, useState } from 'react';
import { useTranslation } from 'react-i18next';
import type { Board } from '../../document';
import { DEFAULT_PLAY_NAMESPACE } from '../../document/playModeSettings';
import type { NarrativeAnalysis } from '../../story';
import type { StoryCommand } from '../commands';
import { BulkProperties } from './BulkProperties';
import { InspectorCard } from './InspectorCard';
import { cardInspector, type InspectedCard } from './inspectorModel';
import { PanelHeader } from './PanelHeader';
import { useSectionState } from './sectionState';
import { analysisForCards, type SelectionAnalysis } from '../canvas/useSelectionAnalysis';

export interface InspectorPanelProps {
  boards: readonly Board[];
  analysis: NarrativeAnalysis | null;
  /** The analysis of the selected cards; preferred while it is of the inspected cards. */
  selectionAnalysis?: SelectionAnalysis;
  /** The selected cards, in selection order. */
  selectedCards: readonly string[];
  readOnly: boolean;
  /** Answers whether the document took the change. */
  run(command: StoryCommand): boolean;
  onSelectCards(ids: string[]): void;
  onPlayFrom(id: string): void;
  /** Shows the card's passage in the linear view with its editor open. */
  onEditProse?(id: string): void;
  /** Opens the card's editor on the map. */
  onEditSource?(id: string): void;
  onClose(): void;
}

const NO_VARIABLES = {};

export function InspectorPanel(props: InspectorPanelProps) {
  const { t } = useTranslation();
  const sections = useSectionState('inspector');
  const [follow, setFollow] = useState(true);
  const [kept, setKept] = useState<readonly string[]>(props.selectedCards);
  const subject = follow ? props.selectedCards : kept;
  const analysis = analysisForCards(props.selectionAnalysis, props.analysis, subject);
  const cards = useMemo(
    () => {
      const inspect = cardInspector(props.boards, analysis);
      return subject.map(inspect).filter((c): c is InspectedCard => c !== null);
    },
    [subject, props.boards, analysis],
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
          namespace={analysis?.doc.settings.directiveNamespace ?? DEFAULT_PLAY_NAMESPACE}
          variables={analysis?.doc.variables ?? NO_VARIABLES}
          doc={analysis?.doc ?? null}
          readOnly={props.readOnly}
          isOpen={sections.isOpen}
          onToggle={sections.setOpen}
          run={props.run}
          onSelectCards={props.onSelectCards}
          onPlayFrom={props.onPlayFrom}
          onEditProse={props.onEditProse}
          onEditSource={props.onEditSource}
        />
      ) : (
        <BulkProperties
          cards={cards}
          boards={props.boards}
          namespace={analysis?.doc.settings.directiveNamespace ?? DEFAULT_PLAY_NAMESPACE}
          doc={analysis?.doc ?? null}
          readOnly={props.readOnly}
          run={props.run}
        />
      )}
    </section>
  );
}
