// The rules of the writer's own prompts: the instruction they make, names that must differ, and
// how the lists are grouped.
import { AI_OUTPUT_MODES, type AiOperation, type AiOutputMode } from '../../document/aiSettings';

export type PromptError = 'nameRequired' | 'instructionRequired' | 'nameExists';

export interface ChosenPrompt {
  instruction: string;
}

/** The prompt's instruction, then the author's own words after a blank line. */
export function composeInstruction(prompt: ChosenPrompt | null, authorText: string): string {
  if (!prompt) return authorText;
  const extra = authorText.trim();
  return extra === '' ? prompt.instruction : `${prompt.instruction}\n\n${extra}`;
}

const labelKey = (label: string) => label.trim().toLocaleLowerCase();

export function validatePrompt(prompt: AiOperation, prompts: readonly AiOperation[]): PromptError | null {
  if (prompt.label.trim() === '') return 'nameRequired';
  if (prompt.instruction.trim() === '') return 'instructionRequired';
  const key = labelKey(prompt.label);
  const clash = prompts.some((other) => other !== prompt && other.id !== prompt.id && other.outputMode === prompt.outputMode && labelKey(other.label) === key);
  return clash ? 'nameExists' : null;
}

export function uniquePromptLabel(label: string, mode: AiOutputMode, prompts: readonly Pick<AiOperation, 'label' | 'outputMode'>[]): string {
  const taken = new Set(prompts.filter((p) => p.outputMode === mode).map((p) => labelKey(p.label)));
  if (!taken.has(labelKey(label))) return label;
  for (let n = 2; ; n++) {
    const candidate = `${label} (${n})`;
    if (!taken.has(labelKey(candidate))) return candidate;
  }
}

export function groupPromptsByMode<T extends { outputMode: AiOutputMode }>(prompts: readonly T[]): { mode: AiOutputMode; prompts: T[] }[] {
  return AI_OUTPUT_MODES.map((mode) => ({ mode, prompts: prompts.filter((p) => p.outputMode === mode) }));
}

/** The first prompt that cannot be saved, as the settings dialog tells it; null when all can. */
export function firstPromptProblem(t: (key: string) => string, prompts: readonly AiOperation[]): string | null {
  for (const prompt of prompts) {
    const problem = validatePrompt(prompt, prompts);
    if (problem) return `${t(`ai.modes.${prompt.outputMode}.switch`)} · ${prompt.label.trim() || t('settings.ai.newOperationLabel')}: ${t(`ai.prompts.${problem}`)}`;
  }
  return null;
}
