// A colour row: a swatch opening the system colour picker beside the typed value.
import { useTranslation } from 'react-i18next';
import { pickerValue, withPickedColour, isColourValue } from './colours';

export function ColourField(props: {
  label: string;
  /** The field's name where the visible label alone is ambiguous. */
  ariaLabel?: string;
  value: string;
  onChange: (value: string) => void;
  dimmed?: boolean;
  placeholder?: string;
  title?: string;
}) {
  const { t } = useTranslation();
  const valid = isColourValue(props.value);
  return (
    <label className={props.dimmed ? 'settings-colour settings-dimmed' : 'settings-colour'} title={props.title}>
      <span className="settings-colour-label">{props.label}</span>
      <input
        type="color"
        aria-label={t('settings.colours.pick', { label: props.ariaLabel ?? props.label })}
        className={valid ? 'settings-swatch' : 'settings-swatch settings-swatch-empty'}
        value={pickerValue(props.value)}
        onChange={(e) => props.onChange(withPickedColour(props.value, e.currentTarget.value))}
      />
      <input
        type="text"
        aria-label={props.ariaLabel ?? props.label}
        className="settings-colour-text"
        spellCheck={false}
        placeholder={props.placeholder ?? t('settings.colours.placeholder')}
        value={props.value}
        onChange={(e) => props.onChange(e.currentTarget.value)}
      />
    </label>
  );
}
