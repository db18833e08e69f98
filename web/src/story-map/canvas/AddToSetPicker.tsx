// The picker of the add-to-set shortcut: appends the selected cards to a chosen set, or makes a
// new set of them.
import { useState } from 'react';
import { useTranslation } from 'react-i18next';
import { Dialog } from '../../ui';
import type { SavedSelection } from '../model/types';
import { addCards, createSet } from '../sets/setTree';

export interface AddToSetPickerProps {
  sets: readonly SavedSelection[];
  cards: readonly string[];
  blocked: string | null;
  onChange(sets: SavedSelection[]): void;
  onNotice(text: string): void;
  onClose(): void;
}

export function AddToSetPicker(props: AddToSetPickerProps) {
  const { t } = useTranslation();
  const [query, setQuery] = useState('');
  const shown = props.sets.filter((s) => s.name.toLowerCase().includes(query.trim().toLowerCase()));
  const run = (result: ReturnType<typeof addCards>) => {
    if (props.blocked) return props.onNotice(props.blocked);
    if (!result.ok) return props.onNotice(result.error);
    props.onChange(result.sets);
    props.onClose();
  };
  return (
    <Dialog title={t('storyMap.sets.addToSet')} onClose={props.onClose} className="story-map-set-picker">
      <input
        autoFocus
        type="search"
        aria-label={t('storyMap.sets.search')}
        placeholder={t('storyMap.sets.search')}
        value={query}
        onChange={(e) => setQuery(e.target.value)}
        onKeyDown={(e) => {
          if (e.key !== 'Enter') return;
          e.preventDefault();
          const first = shown[0];
          if (first) run(addCards(props.sets, first.id, props.cards));
          else if (query.trim()) run(createSet(props.sets, query, props.cards));
        }}
      />
      <ul className="story-map-set-picker-list">
        {shown.map((s) => (
          <li key={s.id}>
            <button type="button" className="tm-button" onClick={() => run(addCards(props.sets, s.id, props.cards))}>
              {s.name}
            </button>
          </li>
        ))}
        {query.trim() && !props.sets.some((s) => s.name.trim().toLowerCase() === query.trim().toLowerCase()) ? (
          <li>
            <button type="button" className="tm-button" onClick={() => run(createSet(props.sets, query, props.cards))}>
              {t('storyMap.sets.createNamed', { name: query.trim() })}
            </button>
          </li>
        ) : null}
      </ul>
    </Dialog>
  );
}
