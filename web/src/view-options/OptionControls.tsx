// The two kinds of option control: a toggle, and a cycle of values (a button that advances, or a
// choice group on touch presentations). Options a column overrides carry a dot.
import { useId } from 'react';
import { useTranslation } from 'react-i18next';

function OverrideDot({ shown }: { shown: boolean }) {
  const { t } = useTranslation();
  if (!shown) return null;
  return <span className="vo-dot" role="img" aria-label={t('viewOptions.overridden')} title={t('viewOptions.overridden')} />;
}

export interface ToggleProps {
  label: string;
  checked: boolean;
  onChange: (checked: boolean) => void;
  overridden?: boolean;
  disabled?: boolean;
  hint?: string;
}

export function OptionToggle(props: ToggleProps) {
  return (
    <div className="vo-row" data-overridden={props.overridden ? 'true' : undefined}>
      <button
        type="button"
        className="vo-toggle"
        aria-pressed={props.checked}
        disabled={props.disabled}
        onClick={() => props.onChange(!props.checked)}
      >
        <span className="vo-check" aria-hidden="true">{props.checked ? '✓' : ''}</span>
        {props.label}
        {props.hint ? <span className="vo-hint"> {props.hint}</span> : null}
      </button>
      <OverrideDot shown={!!props.overridden} />
    </div>
  );
}

export interface CycleValue<T> {
  value: T;
  label: string;
}

export interface CycleProps<T> {
  label: string;
  value: T;
  values: readonly CycleValue<T>[];
  /** The value that is not highlighted ("off", or "none" for tags). */
  offValue: T;
  onChange: (value: T) => void;
  overridden?: boolean;
  touch?: boolean;
}

export function OptionCycle<T extends string>(props: CycleProps<T>) {
  const groupId = useId();
  const current = props.values.find((v) => v.value === props.value) ?? props.values[0]!;
  if (props.touch) {
    const columns = props.values.length >= 4 ? 4 : props.values.length === 3 ? 3 : 2;
    return (
      <div className="vo-row" data-overridden={props.overridden ? 'true' : undefined}>
        <span id={groupId} className="vo-label">{props.label}</span>
        <div role="radiogroup" aria-labelledby={groupId} className="vo-choices" style={{ gridTemplateColumns: `repeat(${columns}, 1fr)` }}>
          {props.values.map((v) => (
            <button key={v.value} type="button" role="radio" aria-checked={v.value === props.value} onClick={() => props.onChange(v.value)}>
              {v.label}
            </button>
          ))}
        </div>
        <OverrideDot shown={!!props.overridden} />
      </div>
    );
  }
  const index = props.values.indexOf(current);
  const next = props.values[(index + 1) % props.values.length]!;
  return (
    <div className="vo-row" data-overridden={props.overridden ? 'true' : undefined}>
      <button
        type="button"
        className={current.value === props.offValue ? 'vo-cycle' : 'vo-cycle vo-cycle-on'}
        aria-label={`${props.label}: ${current.label}`}
        onClick={() => props.onChange(next.value)}
      >
        <span className="vo-label">{props.label}</span>
        <span className="vo-value">{current.label}</span>
      </button>
      <OverrideDot shown={!!props.overridden} />
    </div>
  );
}
