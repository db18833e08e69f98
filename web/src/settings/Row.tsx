// One titled block of the settings panel: title, optional hint and its controls.
import type { ReactNode } from 'react';

export function Row(props: { title: string; hint?: string; children?: ReactNode }) {
  return (
    <section className="settings-row" data-settings-row="">
      <h3 className="settings-row-title">{props.title}</h3>
      {props.hint ? <p className="settings-row-hint">{props.hint}</p> : null}
      <div className="settings-row-controls">{props.children}</div>
    </section>
  );
}

export function Checkbox(props: { label: string; checked: boolean; onChange: (checked: boolean) => void; stateLabels?: [string, string] }) {
  return (
    <label className="settings-check">
      <input type="checkbox" checked={props.checked} onChange={(e) => props.onChange(e.currentTarget.checked)} />
      <span>{props.label}</span>
      {props.stateLabels ? <span className="settings-check-state">{props.checked ? props.stateLabels[0] : props.stateLabels[1]}</span> : null}
    </label>
  );
}
