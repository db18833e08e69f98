// Finding a scene to connect to: words of its title, board or column with "*" and "?".
import { useMemo, useState } from 'react';
import { useTranslation } from 'react-i18next';
import type { Board } from '../../document';
import { searchDestinations } from './inspectorModel';

export interface DestinationPickerProps {
  boards: readonly Board[];
  excludeId?: string;
  label: string;
  disabled?: boolean;
  onPick(id: string): void;
}

export function DestinationPicker({ boards, excludeId, label, disabled, onPick }: DestinationPickerProps) {
  const { t } = useTranslation();
  const [query, setQuery] = useState('');
  const found = useMemo(() => (query.trim() === '' ? null : searchDestinations(boards, query, excludeId)), [boards, query, excludeId]);
  return (
    <div className="story-destination-picker">
      <label>
        <span>{label}</span>
        <input type="search" value={query} disabled={disabled} placeholder={t('storyPanels.inspector.findScene')} onChange={(e) => setQuery(e.target.value)} />
      </label>
      {found ? (
        <>
          {found.matches.length === 0 ? <p className="story-panel-note">{t('storyPanels.inspector.noMatches')}</p> : null}
          <ul className="story-destination-list" role="listbox" aria-label={label}>
            {found.matches.map((match) => (
              <li key={match.id} role="option" aria-selected={false}>
                <button
                  type="button"
                  className="story-panel-link"
                  disabled={disabled}
                  onClick={() => {
                    onPick(match.id);
                    setQuery('');
                  }}
                >
                  {match.title} <span className="story-panel-muted">{match.where}</span>
                </button>
              </li>
            ))}
          </ul>
          {found.more ? <p className="story-panel-note">{t('storyPanels.inspector.firstMatches')}</p> : null}
        </>
      ) : null}
    </div>
  );
}
