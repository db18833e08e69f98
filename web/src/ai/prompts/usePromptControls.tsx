// The prompt side of a request panel: the chosen prompt and the instruction it makes, the picker,
// saving as a prompt, and the recent instructions.
import { useCallback, useMemo, useRef, useState, type ReactNode } from 'react';
import { useTranslation } from 'react-i18next';
import { useCommandContribution } from '../../command-palette/contributions';
import type { DocumentHandle } from '../../bridge';
import type { DocumentSettings } from '../../document';
import type { AiOperation, AiOutputMode } from '../../document/aiSettings';
import type { ContextSource } from '../context/source';
import type { DocumentDispatch } from '../apply/applyActions';
import type { ScopeKind } from '../context/layout';
import { preferredSourceIds } from './availability';
import { findOption, promptOptions, type PromptOption } from './promptChoice';
import { PromptPicker } from './PromptPicker';
import { composeInstruction, uniquePromptLabel } from './promptRules';
import { RecentInstructions } from './RecentInstructions';
import { rememberRecent as rememberInStore, type RecentInstruction } from './recentStore';
import { SavePromptDialog, type PromptDraft } from './SavePromptDialog';
import { starterLabelKey, startersFor } from './starters';
import type { StarterSituation } from './availability';

type Translate = (key: string, values?: Record<string, unknown>) => string;

/** The chosen prompt by its key, whether or not the panel offers it now. */
export function resolvePrompt(t: Translate, key: string | null, settings: DocumentSettings): PromptOption | null {
  if (!key) return null;
  const [origin, ...rest] = key.split(':');
  const id = rest.join(':');
  if (origin === 'custom') {
    const op = settings.ai.operations.find((o) => o.id === id);
    return op ? { key, origin: 'custom', id, label: op.label, instruction: op.instruction, ...(op.context ? { context: op.context } : {}) } : null;
  }
  const starter = startersFor(settings.storyOrganization).find((s) => s.id === id);
  if (!starter) return null;
  return {
    key,
    origin: 'builtin',
    id,
    label: t(starterLabelKey(starter)),
    instruction: starter.instruction,
    ...(starter.context ? { context: starter.context } : {}),
    ...(starter.narrativeIntent ? { narrativeIntent: starter.narrativeIntent } : {}),
  };
}

export function usePromptChoice(initialKey: string | null, settings: DocumentSettings, authorText: string) {
  const { t } = useTranslation();
  const [key, setKey] = useState<string | null>(initialKey);
  const chosen = useMemo(() => resolvePrompt(t, key, settings), [t, key, settings]);
  return { key, setKey, chosen, instruction: composeInstruction(chosen, authorText) };
}

export interface PromptControlsInput {
  mode: AiOutputMode;
  choice: ReturnType<typeof usePromptChoice>;
  text: string;
  setText: (text: string) => void;
  /** The instruction the request was opened with. */
  prefilled: string;
  settings: DocumentSettings;
  situation: StarterSituation;
  scopeKind: ScopeKind;
  sources: { offered: readonly ContextSource[]; add: (ids: readonly string[]) => void; resetChoice: () => void };
  busy: boolean;
  canSave: boolean;
  visible: boolean;
  documentHandle: DocumentHandle | null;
  livePrompts: () => readonly AiOperation[];
  dispatch: DocumentDispatch;
  notify: (text: string) => void;
  runLabel: string;
  remember?: typeof rememberInStore;
}

export interface PromptControls {
  picker: ReactNode;
  notes: ReactNode;
  saveButton: ReactNode;
  dialog: ReactNode;
  recent: ReactNode;
  /** Called once the request is confirmed for sending. */
  rememberSent: () => void;
}

export function usePromptControls(input: PromptControlsInput): PromptControls {
  const { t } = useTranslation();
  const { mode, choice, sources } = input;
  const [saving, setSaving] = useState<PromptDraft | null>(null);
  const [added, setAdded] = useState<string | null>(null);
  const [unavailable, setUnavailable] = useState<string | null>(null);
  const options = useMemo(() => promptOptions(t, mode, input.settings, input.situation, choice.key), [t, mode, input.settings, input.situation, choice.key]);
  const chipLabel = (s: ContextSource) => (s.ui ? t(s.ui.labelKey, s.ui.values) : s.label);

  const choose = (key: string | null, text = input.text) => {
    const option = findOption(options, key) ?? resolvePrompt(t, key, input.settings);
    choice.setKey(option ? option.key : null);
    if (option && option.instruction.trim() === text.trim()) input.setText('');
    sources.resetChoice();
    setUnavailable(null);
    const preferred = option ? preferredSourceIds(option.context, input.scopeKind, sources.offered) : [];
    if (preferred.length > 0) sources.add(preferred);
    const labels = sources.offered.filter((s) => preferred.includes(s.id)).map(chipLabel);
    setAdded(option && labels.length > 0 ? t('ai.context.addedByStarter', { starter: option.label, sources: labels.join(', ') }) : null);
  };

  const restore = (entry: RecentInstruction) => {
    input.setText(entry.text);
    if (entry.operationId === undefined) {
      if (choice.key !== null) choose(null, entry.text);
      return;
    }
    const option = [...options.mine, ...options.builtins].find((o) => o.id === entry.operationId);
    if (!option) {
      setUnavailable(t('ai.recent.sourceUnavailable', { name: entry.operationLabel ?? entry.operationId }));
      return;
    }
    if (option.key !== choice.key) choose(option.key, entry.text);
  };

  const canSave = input.canSave && !input.busy && choice.instruction.trim() !== '';
  const openSave = () => {
    const chosen = choice.chosen;
    setSaving({
      label: chosen ? uniquePromptLabel(t('ai.prompts.copyName', { name: chosen.label }), mode, input.livePrompts()) : '',
      instruction: choice.instruction,
      outputMode: mode,
      ...(chosen?.context ? { context: chosen.context } : {}),
    });
  };
  const save = (prompt: AiOperation): boolean => {
    input.dispatch({ type: 'ADD_AI_PROMPT', prompt, expectedDocumentHandle: input.documentHandle });
    input.notify(t('ai.prompts.saved', { category: t(`ai.modes.${prompt.outputMode}.switch`) }));
    return true;
  };

  useCommandContribution(
    'ai.prompts.saveCurrent',
    (ctx) => [
      {
        id: 'ai.prompts.saveCurrent',
        section: 'cards',
        title: ctx.t('commandPalette.aiPrompts.saveCurrent'),
        keywords: ['ai', 'prompt', 'save', 'custom'],
        isAvailable: () => canSave,
        run: openSave,
      },
    ],
    input.visible,
  );

  const remember = input.remember ?? rememberInStore;
  // Steady callbacks, so the picker and the recent list are not drawn again at each key.
  const latest = useRef({ choose, restore, options });
  latest.current = { choose, restore, options };
  const onPick = useCallback((key: string | null) => latest.current.choose(key), []);
  const onRestore = useCallback((entry: RecentInstruction) => latest.current.restore(entry), []);
  const promptLabel = useCallback((id: string) => [...latest.current.options.mine, ...latest.current.options.builtins].find((o) => o.id === id)?.label ?? null, []);
  return {
    picker: <PromptPicker mode={mode} options={options} value={choice.key} disabled={input.busy} onChange={onPick} />,
    notes: (
      <>
        {choice.chosen && (
          <div className="ai-chosen-prompt">
            <pre>{choice.chosen.instruction}</pre>
            <p className="settings-muted">{t('ai.starterHint', { action: input.runLabel })}</p>
          </div>
        )}
        {added && <p role="status" className="settings-muted">{added}</p>}
        {unavailable && <p role="status">{unavailable}</p>}
      </>
    ),
    saveButton: (
      <button type="button" className="tm-button" disabled={!canSave} onClick={openSave}>
        {t('ai.prompts.saveAs')}
      </button>
    ),
    dialog: saving && <SavePromptDialog draft={saving} prompts={input.livePrompts} onSave={save} onClose={() => setSaving(null)} />,
    recent: (
      <RecentInstructions
        family={mode}
        documentPath={pathOf(input.documentHandle)}
        promptLabel={promptLabel}
        onChoose={onRestore}
      />
    ),
    rememberSent: () => {
      remember({
        text: input.text,
        family: mode,
        operationId: choice.chosen?.id ?? null,
        operationLabel: choice.chosen?.label ?? null,
        documentPath: pathOf(input.documentHandle),
        prefilled: input.prefilled,
      });
    },
  };
}

function pathOf(handle: DocumentHandle | null): string | null {
  if (!handle) return null;
  return handle.kind === 'path' ? handle.path : handle.lastKnownPath;
}
