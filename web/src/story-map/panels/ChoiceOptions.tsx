// A choice's options in the inspector: each option's text and destination, and a new option
// leading to an existing scene or to one created with it.
import { useState } from 'react';
import { useTranslation } from 'react-i18next';
import type { Board } from '../../document';
import type { StoryCommand } from '../commands';
import { DestinationPicker } from './DestinationPicker';
import type { ChoiceOption } from './inspectorModel';

export interface ChoiceOptionsProps {
  cardId: string;
  options: readonly ChoiceOption[];
  boards: readonly Board[];
  disabled: boolean;
  run(command: StoryCommand): void;
}

function OptionRow({ cardId, option, boards, disabled, run }: { option: ChoiceOption } & Omit<ChoiceOptionsProps, 'options'>) {
  const { t } = useTranslation();
  const [text, setText] = useState(option.text);
  const commit = () => {
    if (text.trim() !== '' && text !== option.text) run({ type: 'updateOutcome', id: cardId, key: option.key, text });
  };
  return (
    <li className="story-choice-option" data-outcome={option.key}>
      <label>
        <span>{t('storyPanels.inspector.choiceText')}</span>
        <input
          value={text}
          disabled={disabled}
          onChange={(e) => setText(e.target.value)}
          onBlur={commit}
          onKeyDown={(e) => {
            if (e.key === 'Enter') commit();
          }}
        />
      </label>
      <p className="story-panel-muted">
        {t('storyPanels.inspector.destination')}: {option.targetTitle}
      </p>
      <DestinationPicker
        boards={boards}
        excludeId={cardId}
        label={t('storyPanels.inspector.destination')}
        disabled={disabled}
        onPick={(id) => run({ type: 'updateOutcome', id: cardId, key: option.key, destination: { id } })}
      />
      <button type="button" className="tm-button" disabled={disabled} onClick={() => run({ type: 'removeOutcome', id: cardId, key: option.key })}>
        {t('storyPanels.inspector.remove')}
      </button>
    </li>
  );
}

export function ChoiceOptions(props: ChoiceOptionsProps) {
  const { t } = useTranslation();
  const { cardId, options, boards, disabled, run } = props;
  const [text, setText] = useState('');
  const [creating, setCreating] = useState(false);
  const [title, setTitle] = useState('');
  const add = (destination: { id: string } | { text: string }) => {
    if (text.trim() === '') return;
    run({ type: 'addOutcome', id: cardId, text: text.trim(), destination });
    setText('');
    setTitle('');
    setCreating(false);
  };
  return (
    <div className="story-choice-options">
      <h4>{t('storyPanels.inspector.choiceOptions')}</h4>
      {options.length === 0 ? <p className="story-panel-note">{t('storyPanels.inspector.emptyChoice')}</p> : null}
      <ul>
        {options.map((option) => (
          <OptionRow key={`${option.key}:${option.text}`} cardId={cardId} option={option} boards={boards} disabled={disabled} run={run} />
        ))}
      </ul>
      <fieldset className="story-choice-new" disabled={disabled}>
        <legend>{t('storyPanels.inspector.addOption')}</legend>
        <label>
          <span>{t('storyPanels.inspector.choiceText')}</span>
          <input value={text} onChange={(e) => setText(e.target.value)} />
        </label>
        <label className="story-panel-check">
          <input type="checkbox" checked={creating} onChange={(e) => setCreating(e.target.checked)} />
          <span>{t('storyPanels.inspector.createNew')}</span>
        </label>
        {creating ? (
          <>
            <label>
              <span>{t('storyPanels.inspector.newSceneTitle')}</span>
              <input value={title} onChange={(e) => setTitle(e.target.value)} />
            </label>
            <button type="button" className="tm-button" disabled={text.trim() === '' || title.trim() === ''} onClick={() => add({ text: title.trim() })}>
              {t('storyPanels.inspector.addOption')}
            </button>
          </>
        ) : (
          <DestinationPicker boards={boards} excludeId={cardId} label={t('storyPanels.inspector.destination')} disabled={disabled || text.trim() === ''} onPick={(id) => add({ id })} />
        )}
      </fieldset>
    </div>
  );
}
