// Adding an AI operation to the document's settings, once and only when it is valid.
import { normalizeDocumentSettings, type AiOperation, type DocumentSettings } from '../document';

const sameOperation = (a: AiOperation, b: AiOperation) =>
  a.id === b.id || (a.label === b.label && a.instruction === b.instruction && a.outputMode === b.outputMode);

/** The settings with the operation added; null when it is invalid or already there. */
export function addAiPrompt(settings: DocumentSettings, prompt: unknown): DocumentSettings | null {
  const probe = normalizeDocumentSettings({ ...settings, ai: { ...settings.ai, operations: [prompt] } });
  const operation = probe.ai.operations[0];
  if (!operation || settings.ai.operations.some((op) => sameOperation(op, operation))) return null;
  return { ...settings, ai: { ...settings.ai, operations: [...settings.ai.operations, operation] } };
}
