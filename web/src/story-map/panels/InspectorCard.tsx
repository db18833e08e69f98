// The inspector's sections for one card: its role, its connections, its findings and the
// advanced story metadata.
import { useTranslation } from 'react-i18next';
import { Play } from 'lucide-react';
import type { Board } from '../../document';
import type { PlayDocument, StoryValue } from '../../story';
import type { StoryCommand } from '../commands';
import { AdvancedSection } from './AdvancedSection';
import { ChoiceOptions } from './ChoiceOptions';
import { declarationsOf, DefinitionsSection } from './DefinitionsSection';
import { DestinationPicker } from './DestinationPicker';
import { EffectiveSceneState } from './EffectiveSceneState';
import type { InspectedCard, LinkedCard } from './inspectorModel';
import { audioFiles } from './libraryModel';
import { LogicSection } from './LogicSection';
import { AudioSection, SceneSection } from './StagingSections';
import { PanelSection } from './PanelSection';
import { PlayInclusionSelect } from './PlayInclusionSelect';

const NO_FILES: string[] = [];

export const CARD_TYPES = ['standard', 'scene', 'choice', 'ending', 'note'] as const;

export interface InspectorCardProps {
  card: InspectedCard;
  boards: readonly Board[];
  namespace: string;
  doc: PlayDocument | null;
  variables: Readonly<Record<string, { init: StoryValue }>>;
  readOnly: boolean;
  isOpen(name: string): boolean;
  onToggle(name: string, open: boolean): void;
  /** Answers whether the document took the change. */
  run(command: StoryCommand): boolean;
  onSelectCards(ids: string[]): void;
  onPlayFrom(id: string): void;
  onEditProse?(id: string): void;
  onEditSource?(id: string): void;
}

export function InspectorCard(props: InspectorCardProps) {
  const { t } = useTranslation();
  const { card, readOnly, run } = props;
  const types: string[] = CARD_TYPES.includes(card.type as never) ? [...CARD_TYPES] : [...CARD_TYPES, card.type];
  const section = (name: string, title: string, body: React.ReactNode) => (
    <PanelSection name={name} title={title} open={props.isOpen(name)} onToggle={props.onToggle}>
      {body}
    </PanelSection>
  );
  const links = (list: LinkedCard[], label: string) => (
    <div className="story-inspector-links">
      <h4>{label}</h4>
      {list.length === 0 ? <p className="story-panel-muted">{t('storyPanels.inspector.none')}</p> : null}
      <ul>
        {list.map((link) => (
          <li key={link.edge.id}>
            <button type="button" className="story-panel-link" onClick={() => props.onSelectCards([link.cardId])}>
              {link.edge.customCaption ? `${link.title} — ${link.edge.customCaption}` : link.title}
            </button>
            {link.edge.removable ? (
              <button type="button" className="tm-button" disabled={readOnly} onClick={() => run({ type: 'disconnect', id: link.edge.source, targetId: link.edge.target })}>
                {t('storyPanels.inspector.disconnect')}
              </button>
            ) : null}
          </li>
        ))}
      </ul>
    </div>
  );
  return (
    <div className="story-inspector-card" data-inspected-card={card.id}>
      <p className="story-inspector-title">{card.title}</p>
      {section(
        'overview',
        t('storyPanels.inspector.sections.overview'),
        <>
          <label>
            <span>{t('storyPanels.inspector.cardType')}</span>
            <select value={card.type} disabled={readOnly} onChange={(e) => run({ type: 'setType', id: card.id, value: e.target.value })}>
              {types.map((type) => (
                <option key={type} value={type}>
                  {CARD_TYPES.includes(type as never) ? t(`storyPanels.inspector.types.${type}`) : type}
                </option>
              ))}
            </select>
          </label>
          <label className="story-panel-check">
            <input type="checkbox" checked={card.start} disabled={readOnly} onChange={(e) => run({ type: 'setStart', id: card.id, value: e.target.checked })} />
            <span>{t('storyPanels.inspector.storyStart')}</span>
          </label>
          <PlayInclusionSelect ids={[card.id]} value={card.play} readOnly={readOnly} run={run} />
          <button type="button" className="tm-button" onClick={() => props.onPlayFrom(card.id)}>
            <Play size={14} aria-hidden="true" /> {t('storyPanels.inspector.playFromCard')}
          </button>
          <div className="story-panel-row">
            {props.onEditProse ? (
              <button type="button" className="story-panel-link" disabled={readOnly} onClick={() => props.onEditProse!(card.id)}>
                {t('storyPanels.inspector.editProse')}
              </button>
            ) : null}
            {props.onEditSource ? (
              <button type="button" className="story-panel-link" disabled={readOnly} onClick={() => props.onEditSource!(card.id)}>
                {t('storyPanels.inspector.editSource')}
              </button>
            ) : null}
          </div>
        </>,
      )}
      {section(
        'connections',
        t('storyPanels.inspector.sections.connections'),
        <>
          {links(card.previous, t('storyPanels.inspector.previous'))}
          {card.type === 'choice' ? (
            <ChoiceOptions cardId={card.id} options={card.choices} boards={props.boards} disabled={readOnly} run={run} />
          ) : card.type === 'ending' ? (
            <p className="story-panel-note">{t('storyPanels.inspector.endingNoNext')}</p>
          ) : (
            <>
              {links(card.next, t('storyPanels.inspector.next'))}
              <DestinationPicker
                boards={props.boards}
                excludeId={card.id}
                label={t('storyPanels.inspector.connect')}
                disabled={readOnly}
                onPick={(targetId) => run({ type: 'connect', id: card.id, targetId })}
              />
            </>
          )}
        </>,
      )}
      {section(
        'scene',
        t('storyPanels.inspector.sections.scene'),
        <SceneSection cardId={card.id} tags={card.tags} namespace={props.namespace} doc={props.doc} audioFiles={NO_FILES} readOnly={readOnly} run={run} />,
      )}
      {section(
        'audio',
        t('storyPanels.inspector.sections.audio'),
        <AudioSection cardId={card.id} tags={card.tags} namespace={props.namespace} doc={props.doc} audioFiles={audioFiles(props.boards, props.doc)} readOnly={readOnly} run={run} />,
      )}
      {section(
        'logic',
        t('storyPanels.inspector.sections.logic'),
        <LogicSection cardId={card.id} tags={card.tags} namespace={props.namespace} variables={props.variables} readOnly={readOnly} run={run} />,
      )}
      {section('state', t('storyPanels.effectiveState.title'), <EffectiveSceneState cardId={card.id} boards={props.boards} />)}
      {section(
        'checks',
        t('storyPanels.inspector.sections.checks'),
        card.issues.length === 0 ? (
          <p className="story-panel-muted">{t('storyPanels.inspector.noChecks')}</p>
        ) : (
          <ul className="story-inspector-checks">
            {card.issues.map((issue, index) => (
              <li key={index} data-severity={issue.severity}>
                {issue.message}
              </li>
            ))}
          </ul>
        ),
      )}
      {section(
        'advanced',
        t('storyPanels.inspector.sections.advanced'),
        <AdvancedSection card={card.item} board={card.board} namespace={props.namespace} storyId={card.storyId} readOnly={readOnly} run={run} />,
      )}
      {declarationsOf(card.tags, props.namespace).length > 0
        ? section('definitions', t('storyPanels.definitions.title'), <DefinitionsSection tags={card.tags} namespace={props.namespace} />)
        : null}
    </div>
  );
}
