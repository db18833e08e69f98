// Finding a scene to connect to: words of its title, board or column with "*" and "?". The list
// is a cmdk list, so arrows and Enter choose as in the palette.
import { Command } from 'cmdk';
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
  const pick = (id: string) => {
    onPick(id);
    setQuery('');
  };
  return (
    <Command className="story-destination-picker" shouldFilter={false} label={label}>
      <label>
        <span>{label}</span>
        <Command.Input value={query} onValueChange={setQuery} disabled={disabled} placeholder={t('storyPanels.inspector.findScene')} />
      </label>
      {found ? (
        <>
          <Command.List className="story-destination-list" aria-label={label}>
            <Command.Empty className="story-panel-note">{t('storyPanels.inspector.noMatches')}</Command.Empty>
            {found.matches.map((match) => (
              <Command.Item key={match.id} value={match.id} disabled={disabled} onSelect={() => pick(match.id)} className="story-panel-link">
                {match.title} <span className="story-panel-muted">{match.where}</span>
              </Command.Item>
            ))}
          </Command.List>
          {found.more ? <p className="story-panel-note">{t('storyPanels.inspector.firstMatches')}</p> : null}
        </>
      ) : null}
    </Command>
  );
}
