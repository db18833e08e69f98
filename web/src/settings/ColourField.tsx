// A colour row: a swatch opening the system colour picker beside the typed value. What is typed
// stays in the field while it is not yet a colour, even when the owner keeps its old value.
import { useState, type ReactNode } from 'react';
import { useTranslation } from 'react-i18next';
import { isColourValue, pickerValue, withPickedColour } from './colours';

export function ColourField(props: {
  label: string;
  /** The field's name where the visible label alone is ambiguous. */
  ariaLabel?: string;
  value: string;
  onChange: (value: string) => void;
  dimmed?: boolean;
  placeholder?: string;
  title?: string;
  /** Shown under the field for the text it holds, such as a readability warning. */
  below?: (text: string) => ReactNode;
}) {
  const { t } = useTranslation();
  const [typed, setTyped] = useState<string | null>(null);
  const text = typed ?? props.value;
  const name = props.ariaLabel ?? props.label;
  return (
    <div className="settings-colour-field">
      <label className={props.dimmed ? 'settings-colour settings-dimmed' : 'settings-colour'} title={props.title}>
        <span className="settings-colour-label">{props.label}</span>
        <input
          type="color"
          aria-label={t('settings.colours.pick', { label: name })}
          className={isColourValue(text) ? 'settings-swatch' : 'settings-swatch settings-swatch-empty'}
          value={pickerValue(text)}
          onChange={(e) => {
            setTyped(null);
            props.onChange(withPickedColour(text, e.currentTarget.value));
          }}
        />
        <input
          type="text"
          aria-label={name}
          className="settings-colour-text"
          spellCheck={false}
          placeholder={props.placeholder ?? t('settings.colours.placeholder')}
          value={text}
          onChange={(e) => {
            setTyped(e.currentTarget.value);
            props.onChange(e.currentTarget.value);
          }}
          onBlur={() => setTyped(null)}
        />
      </label>
      {props.below?.(text)}
    </div>
  );
}
