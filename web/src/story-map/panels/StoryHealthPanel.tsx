// Story Health beside the map: the merged findings of the analysis, each naming its cards, with
// a way to select them on the canvas.
import { useMemo } from 'react';
import { useTranslation } from 'react-i18next';
import { AlertCircle, AlertTriangle, Info } from 'lucide-react';
import type { Board } from '../../document';
import type { StoryHealthReport } from '../../story';
import { mergeHealthIssues } from '../story-tools/healthEntries';
import { PanelHeader } from './PanelHeader';

export interface StoryHealthPanelProps {
  health: StoryHealthReport | null;
  boards: readonly Board[];
  onSelectCards(ids: string[]): void;
  onClose(): void;
}

const ICONS = { error: AlertCircle, warning: AlertTriangle, info: Info } as const;

export function StoryHealthPanel({ health, boards, onSelectCards, onClose }: StoryHealthPanelProps) {
  const { t } = useTranslation();
  const entries = useMemo(() => (health ? mergeHealthIssues(health, boards) : []), [health, boards]);
  return (
    <section className="story-panel story-health-panel" aria-label={t('storyPanels.health.title')} data-story-health-panel="">
      <PanelHeader title={t('storyPanels.health.title')} onClose={onClose} />
      {!health ? (
        <p className="story-panel-note" role="status">
          {t('storyPanels.health.pending')}
        </p>
      ) : (
        <>
          <p className="story-panel-summary" role="status">
            {t('storyTools.health.summary', { errors: health.counts.error, warnings: health.counts.warning, info: health.counts.info })}
          </p>
          {entries.length === 0 ? <p className="story-panel-note">{t('storyTools.health.empty')}</p> : null}
          <ul className="story-health-list">
            {entries.map((entry, index) => {
              const Icon = ICONS[entry.severity];
              return (
                <li key={index} className="story-health-entry" data-severity={entry.severity}>
                  <p className="story-health-message">
                    <Icon size={14} aria-hidden="true" /> {entry.message}
                  </p>
                  {entry.hint ? <p className="story-panel-note">{entry.hint}</p> : null}
                  {entry.cards.length > 0 ? (
                    <>
                      <ul className="story-health-cards">
                        {entry.cards.map((card) => (
                          <li key={card.id}>
                            <button type="button" className="story-panel-link" onClick={() => onSelectCards([card.id])}>
                              {card.label}
                            </button>
                          </li>
                        ))}
                      </ul>
                      <button type="button" className="tm-button" onClick={() => onSelectCards(entry.cards.map((c) => c.id))}>
                        {t('storyTools.health.showCards', { count: entry.cards.length })}
                      </button>
                    </>
                  ) : null}
                </li>
              );
            })}
          </ul>
        </>
      )}
    </section>
  );
}
