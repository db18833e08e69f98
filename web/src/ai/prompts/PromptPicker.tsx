// The prompt a request starts from: none, one of the writer's own, or a built-in starter.
import { memo, useId } from 'react';
import { useTranslation } from 'react-i18next';
import { openSettings } from '../../settings/SettingsHost';
import type { AiOutputMode } from '../../document/aiSettings';
import type { PromptOptions } from './promptChoice';
import './prompts.css';

export interface PromptPickerProps {
  mode: AiOutputMode;
  options: PromptOptions;
  value: string | null;
  disabled: boolean;
  onChange: (key: string | null) => void;
}

function PromptPickerView({ mode, options, value, disabled, onChange }: PromptPickerProps) {
  const { t } = useTranslation();
  const id = useId();
  const modeLabel = t(`ai.modes.${mode}.switch`);
  return (
    <div className="ai-inline ai-prompt-picker">
      <label htmlFor={id}>{t('ai.prompts.prompt')}</label>
      <select id={id} value={value ?? ''} disabled={disabled} onChange={(e) => onChange(e.target.value === '' ? null : e.target.value)}>
        <option value="">{t('ai.freeform')}</option>
        {options.mine.length > 0 && (
          <optgroup label={`${t('ai.prompts.mine')} · ${modeLabel}`}>
            {options.mine.map((o) => (
              <option key={o.key} value={o.key}>{`${o.label} · ${t('ai.prompts.custom')}`}</option>
            ))}
          </optgroup>
        )}
        {options.builtins.length > 0 && (
          <optgroup label={`${t('ai.prompts.builtins')} · ${modeLabel}`}>
            {options.builtins.map((o) => (
              <option key={o.key} value={o.key}>{`${o.label} · ${t('ai.prompts.builtin')}`}</option>
            ))}
          </optgroup>
        )}
      </select>
      <button type="button" className="tm-button tm-button-link" onClick={() => openSettings('ai')}>{t('ai.prompts.manage')}</button>
    </div>
  );
}

/** Drawn again only when its props change: the request panel draws again at every key of the instruction. */
export const PromptPicker = memo(PromptPickerView);
