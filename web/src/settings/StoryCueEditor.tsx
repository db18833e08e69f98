// The document's story cue types and how cues behave in Play Mode and exports. Colours are
// edited with the board theme's inline cue colours.
import { useState } from 'react';
import { useTranslation } from 'react-i18next';
import { BUILT_IN_CUE_COLOURS, type StoryCueDefinition, type StoryCuePreferences } from '../document/storyCues';
import { cueTypesInForce, isValidCueTypeName, STORY_CUE_SETTINGS_TEXTS } from '../story-cues/definitions';
import { Checkbox } from './Row';

// A new type starts grey until the writer picks its colour.
const NEW_CUE_COLOUR = '#64748b';
const EXPORT_MODES = ['comments', 'text', 'omit'] as const;

export interface StoryCueValue {
  cues: Record<string, StoryCueDefinition>;
  preferences: StoryCuePreferences;
}

export function StoryCueEditor({ value, onChange }: { value: StoryCueValue; onChange: (value: StoryCueValue) => void }) {
  const { t } = useTranslation();
  const [name, setName] = useState('');
  const [invalid, setInvalid] = useState(false);
  const inForce = cueTypesInForce(value.cues);
  const add = () => {
    const typed = name.trim().toUpperCase();
    if (!isValidCueTypeName(typed, Object.keys(inForce))) {
      setInvalid(true);
      return;
    }
    setInvalid(false);
    setName('');
    onChange({ ...value, cues: { ...value.cues, [typed]: { color: NEW_CUE_COLOUR } } });
  };
  const remove = (type: string) => {
    const cues = { ...value.cues };
    delete cues[type];
    onChange({ ...value, cues });
  };
  return (
    <div className="settings-story-cues">
      <ul className="settings-chips">
        {Object.entries(inForce).map(([type, definition]) => (
          <li key={type} className="settings-chip" style={{ borderColor: definition.color }}>
            <span style={{ color: definition.color }}>@{type}</span>
            {Object.prototype.hasOwnProperty.call(BUILT_IN_CUE_COLOURS, type) ? null : (
              <button type="button" className="tm-button" aria-label={t('settings.storyCues.remove', { type })} onClick={() => remove(type)}>
                ×
              </button>
            )}
          </li>
        ))}
      </ul>
      <div className="settings-inline">
        <input
          type="text"
          aria-label={t('settings.storyCues.newType')}
          placeholder={t('settings.storyCues.newTypePlaceholder')}
          value={name}
          onChange={(e) => {
            setName(e.currentTarget.value);
            setInvalid(false);
          }}
          onKeyDown={(e) => {
            if (e.key !== 'Enter') return;
            e.preventDefault();
            add();
          }}
        />
        <button type="button" className="tm-button" onClick={add}>
          {t('settings.storyCues.add')}
        </button>
      </div>
      {invalid ? (
        <p className="settings-warning" role="alert">
          {t(STORY_CUE_SETTINGS_TEXTS.invalidType)}
        </p>
      ) : null}
      <label className="settings-inline">
        <span>{t('settings.storyCues.exportMode')}</span>
        <select
          aria-label={t('settings.storyCues.exportMode')}
          value={value.preferences.exportMode}
          onChange={(e) => onChange({ ...value, preferences: { ...value.preferences, exportMode: e.currentTarget.value as StoryCuePreferences['exportMode'] } })}
        >
          {EXPORT_MODES.map((mode) => (
            <option key={mode} value={mode}>
              {t(STORY_CUE_SETTINGS_TEXTS.exportModes[mode])}
            </option>
          ))}
        </select>
      </label>
      <Checkbox
        label={t(STORY_CUE_SETTINGS_TEXTS.showInPlay)}
        checked={value.preferences.showInPlay}
        onChange={(showInPlay) => onChange({ ...value, preferences: { ...value.preferences, showInPlay } })}
      />
      <p className="settings-sample">
        <span style={{ color: inForce.BG?.color }}>@BG</span> {t(STORY_CUE_SETTINGS_TEXTS.preview)}
      </p>
    </div>
  );
}
