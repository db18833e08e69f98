// Adding an AI prompt to the document's settings, once and only when it is valid.
import { validatePrompt } from '../ai/prompts/promptRules';
import { normalizeDocumentSettings, type DocumentSettings } from '../document';

/** The settings with the prompt added; null when it is invalid, its id is taken or its name clashes. */
export function addAiPrompt(settings: DocumentSettings, prompt: unknown): DocumentSettings | null {
  const probe = normalizeDocumentSettings({ ...settings, ai: { ...settings.ai, operations: [prompt] } });
  const operation = probe.ai.operations[0];
  const existing = settings.ai.operations;
  if (!operation || existing.some((op) => op.id === operation.id)) return null;
  if (validatePrompt(operation, existing) !== null) return null;
  return { ...settings, ai: { ...settings.ai, operations: [...existing, operation] } };
}
