// The prompt library of Settings → AI Assist: the document's own prompts, edited in the dialog's
// copy of the settings, and the built-in prompts to copy from.
import { useEffect, useRef, useState } from 'react';
import { AI_OUTPUT_MODES, type AiOperation, type AiOutputMode } from '../../document/aiSettings';
import type { StoryOrganization } from '../../document/storyOrganization';
import { useCommandContribution } from '../../command-palette/contributions';
import { newUuid } from '../client/uuid';
import { libraryCommands } from './libraryCommands';
import { uniquePromptLabel, validatePrompt } from './promptRules';
import { starterLabelKey, startersFor, type AiStarter } from './starters';
import './prompts.css';

type Translate = (key: string, values?: Record<string, unknown>) => string;

export interface PromptLibrarySectionProps {
  t: Translate;
  prompts: readonly AiOperation[];
  organization: StoryOrganization;
  onChange: (prompts: AiOperation[]) => void;
  newId?: () => string;
}

/** A new prompt for the library: a copy of a starter, or an empty one of the mode. */
export function newLibraryPrompt(t: Translate, mode: AiOutputMode, prompts: readonly AiOperation[], starter: AiStarter | null, id: string): AiOperation {
  const base = starter ? t('ai.prompts.copyName', { name: t(starterLabelKey(starter)) }) : t('settings.ai.newOperationLabel');
  const outputMode = starter?.outputMode ?? mode;
  return {
    id,
    label: uniquePromptLabel(base, outputMode, prompts),
    instruction: starter?.instruction ?? '',
    outputMode,
    ...(starter?.context ? { context: starter.context.map((c) => ({ ...c })) } : {}),
  };
}

export function PromptLibrarySection({ t, prompts, organization, onChange, newId = newUuid }: PromptLibrarySectionProps) {
  const [mode, setMode] = useState<AiOutputMode>('cards');
  const [opened, setOpened] = useState<string | null>(null);
  const focusName = useRef<string | null>(null);
  const nameFields = useRef(new Map<string, HTMLInputElement>());
  const modeLabel = (m: AiOutputMode) => t(`ai.modes.${m}.switch`);
  const mine = prompts.filter((p) => p.outputMode === mode);
  const builtins = startersFor(organization).filter((s) => s.outputMode === mode);

  useEffect(() => {
    const id = focusName.current;
    if (id === null) return;
    focusName.current = null;
    nameFields.current.get(id)?.focus();
  });

  const add = (starter: AiStarter | null) => {
    const prompt = newLibraryPrompt(t, mode, prompts, starter, newId());
    onChange([...prompts, prompt]);
    setMode(prompt.outputMode);
    setOpened(prompt.id);
    focusName.current = prompt.id;
  };
  const change = (id: string, patch: Partial<AiOperation>) => {
    onChange(prompts.map((p) => (p.id === id ? { ...p, ...patch } : p)));
    if (patch.outputMode) setMode(patch.outputMode);
  };

  // Registered while the section is shown; each call reads this render's prompts.
  useCommandContribution('ai.prompts.library', (ctx) =>
    libraryCommands(ctx.t, {
      prompts: prompts,
      starters: startersFor(organization),
      add,
      showCategory: setMode,
      edit: (id) => {
        const prompt = prompts.find((p) => p.id === id);
        if (!prompt) return;
        setMode(prompt.outputMode);
        setOpened(id);
        focusName.current = id;
      },
      remove: (id) => onChange(prompts.filter((p) => p.id !== id)),
    }),
  );

  return (
    <div className="ai-prompt-library">
      <div role="group" aria-label={t('ai.prompts.category')} className="ai-inline">
        {AI_OUTPUT_MODES.map((m) => (
          <button key={m} type="button" className="tm-button" aria-pressed={m === mode} onClick={() => setMode(m)}>
            {modeLabel(m)}
          </button>
        ))}
      </div>
      <p className="settings-muted">{t(`settings.ai.outputModeHints.${mode}`)}</p>

      <h4>{`${t('ai.prompts.mine')} · ${modeLabel(mode)}`}</h4>
      <button type="button" className="tm-button" onClick={() => add(null)}>{t('settings.ai.addOperation')}</button>
      {mine.length === 0 && <p className="settings-muted">{t('ai.prompts.emptyCategory')}</p>}
      {mine.map((p) => {
        const problem = validatePrompt(p, prompts);
        const title = p.label.trim() || t('settings.ai.newOperationLabel');
        return (
          <details key={p.id} className="ai-library-entry" open={opened === p.id} onToggle={(e) => e.currentTarget.open !== (opened === p.id) && setOpened(e.currentTarget.open ? p.id : null)}>
            <summary>{`${title} · ${t('ai.prompts.custom')}`}</summary>
            <label>
              {t('ai.prompts.name')}
              <input
                ref={(el) => {
                  if (el) nameFields.current.set(p.id, el);
                  else nameFields.current.delete(p.id);
                }}
                value={p.label}
                aria-invalid={problem === 'nameExists'}
                onChange={(e) => change(p.id, { label: e.target.value })}
              />
            </label>
            {problem === 'nameExists' && <p role="alert">{t('ai.prompts.nameExists')}</p>}
            <label>
              {t('ai.prompts.category')}
              <select value={p.outputMode} onChange={(e) => change(p.id, { outputMode: e.target.value as AiOutputMode })}>
                {AI_OUTPUT_MODES.map((m) => (
                  <option key={m} value={m}>{modeLabel(m)}</option>
                ))}
              </select>
            </label>
            <label>
              {t('ai.prompts.instruction')}
              <textarea rows={4} value={p.instruction} placeholder={t('settings.ai.operationInstructionPlaceholder')} onChange={(e) => change(p.id, { instruction: e.target.value })} />
            </label>
            <p className="settings-muted">{t('ai.prompts.documentLocal')}</p>
            <button type="button" className="tm-button" onClick={() => onChange(prompts.filter((o) => o.id !== p.id))}>{t('settings.ai.remove')}</button>
          </details>
        );
      })}

      <h4>{`${t('ai.prompts.builtins')} · ${modeLabel(mode)}`}</h4>
      {builtins.map((s) => {
        const name = t(starterLabelKey(s));
        return (
          <details key={s.id} className="ai-library-entry">
            <summary>{`${name} · ${t('ai.prompts.builtin')}`}</summary>
            <p className="ai-library-instruction">{s.instruction}</p>
            <button type="button" className="tm-button" aria-label={t('ai.prompts.customizeNamed', { name })} onClick={() => add(s)}>
              {t('ai.prompts.customize')}
            </button>
          </details>
        );
      })}
    </div>
  );
}
