// The form that saves the current request as a prompt of this document.
import { useId, useState } from 'react';
import { useTranslation } from 'react-i18next';
import { AI_OUTPUT_MODES, type AiContextEntry, type AiOperation, type AiOutputMode } from '../../document/aiSettings';
import { Dialog } from '../../ui';
import { newUuid } from '../client/uuid';
import { validatePrompt } from './promptRules';
import './prompts.css';

export interface PromptDraft {
  label: string;
  instruction: string;
  outputMode: AiOutputMode;
  context?: AiContextEntry[];
}

export interface SavePromptDialogProps {
  draft: PromptDraft;
  /** The document's prompts now, to check the name against. */
  prompts: () => readonly AiOperation[];
  /** Hands the checked prompt on; answers whether the document took it. */
  onSave: (prompt: AiOperation) => boolean;
  onClose: () => void;
  newId?: () => string;
}

export function SavePromptDialog({ draft, prompts, onSave, onClose, newId = newUuid }: SavePromptDialogProps) {
  const { t } = useTranslation();
  const id = useId();
  const [label, setLabel] = useState(draft.label);
  const [mode, setMode] = useState<AiOutputMode>(draft.outputMode);
  const [error, setError] = useState<string | null>(null);

  const save = () => {
    const prompt: AiOperation = { id: newId(), label: label.trim(), instruction: draft.instruction, outputMode: mode, ...(draft.context ? { context: draft.context } : {}) };
    const problem = validatePrompt(prompt, prompts());
    if (problem) {
      setError(t(`ai.prompts.${problem}`));
      return;
    }
    if (onSave(prompt)) onClose();
    else setError(t('ai.prompts.nameExists'));
  };

  return (
    <Dialog
      title={t('ai.prompts.saveTitle')}
      onClose={onClose}
      escapeFromFields
      className="ai-save-prompt"
      footer={
        <>
          <button type="button" className="tm-button" onClick={onClose}>{t('ai.cancel')}</button>
          <button type="button" className="tm-button tm-button-primary" onClick={save}>{t('ai.prompts.save')}</button>
        </>
      }
    >
      <form
        className="ai-save-prompt-form"
        onSubmit={(e) => {
          e.preventDefault();
          save();
        }}
      >
        <label htmlFor={`${id}-name`}>{t('ai.prompts.name')}</label>
        <input
          id={`${id}-name`}
          data-initial-focus=""
          value={label}
          aria-invalid={error !== null}
          aria-describedby={error ? `${id}-error` : undefined}
          onFocus={(e) => e.currentTarget.select()}
          onChange={(e) => {
            setLabel(e.target.value);
            setError(null);
          }}
        />
        <label htmlFor={`${id}-mode`}>{t('ai.prompts.category')}</label>
        <select id={`${id}-mode`} value={mode} onChange={(e) => { setMode(e.target.value as AiOutputMode); setError(null); }}>
          {AI_OUTPUT_MODES.map((m) => (
            <option key={m} value={m}>{t(`ai.modes.${m}.switch`)}</option>
          ))}
        </select>
        <p className="settings-muted">{t(`settings.ai.outputModeHints.${mode}`)}</p>
        <p>{t('ai.prompts.preview')}</p>
        <pre className="ai-save-prompt-preview">{draft.instruction}</pre>
        <p className="settings-muted">{t('ai.prompts.documentLocal')}</p>
        {error && <p role="alert" id={`${id}-error`}>{error}</p>}
      </form>
    </Dialog>
  );
}
