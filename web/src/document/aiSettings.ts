// The document's AI record (`ai`): style guide, temperature and the writer's own operations.
import { clamp, isRecord, pick, toNumber, type RawRecord } from './values';

export const AI_OUTPUT_MODES = ['cards', 'rewrite', 'edit', 'answer'] as const;
export const AI_CONTEXT_SOURCES = [
  'previous_in_column',
  'next_in_column',
  'leads_from',
  'leads_to',
  'route',
  'all_cards',
  'outline',
  'character_sheet',
  'story_health',
  'card_text',
] as const;
export const AI_CONTEXT_SCOPES = ['document', 'board', 'column', 'cards'] as const;

export type AiOutputMode = (typeof AI_OUTPUT_MODES)[number];
export type AiContextSource = (typeof AI_CONTEXT_SOURCES)[number];
export type AiContextScope = (typeof AI_CONTEXT_SCOPES)[number];

export interface AiContextEntry {
  prefer: AiContextSource[];
  scopes?: AiContextScope[];
}

export interface AiOperation {
  id: string;
  label: string;
  instruction: string;
  outputMode: AiOutputMode;
  context?: AiContextEntry[];
}

export interface AiSettings {
  styleGuide: string;
  temperature: number;
  operations: AiOperation[];
}

export const DEFAULT_AI_TEMPERATURE = 0.7;

export const DEFAULT_AI_SETTINGS: Readonly<AiSettings> = Object.freeze({
  styleGuide: '',
  temperature: DEFAULT_AI_TEMPERATURE,
  operations: [],
}) as AiSettings;

function keepListed<T extends string>(value: unknown, allowed: readonly T[]): T[] {
  if (!Array.isArray(value)) return [];
  return value.filter(
    (entry): entry is T => typeof entry === 'string' && (allowed as readonly string[]).includes(entry),
  );
}

function cleanContext(raw: unknown): AiContextEntry[] | undefined {
  if (!Array.isArray(raw)) return undefined;
  const entries: AiContextEntry[] = [];
  for (const item of raw) {
    const prefer = keepListed(pick(item, 'prefer'), AI_CONTEXT_SOURCES);
    if (prefer.length === 0) continue;
    const entry: AiContextEntry = { prefer };
    // An empty scope list is written as none, so it reads as none too.
    const scopes = keepListed(pick(item, 'scopes'), AI_CONTEXT_SCOPES);
    if (scopes.length > 0) entry.scopes = scopes;
    entries.push(entry);
  }
  return entries.length > 0 ? entries : undefined;
}

function cleanOperation(raw: unknown): AiOperation | null {
  if (!isRecord(raw)) return null;
  const id = pick(raw, 'id');
  const label = pick(raw, 'label');
  const instruction = pick(raw, 'instruction');
  const outputMode = pick(raw, 'output_mode', 'outputMode');
  if (typeof id !== 'string' || id.trim() === '') return null;
  if (typeof label !== 'string' || label.trim() === '') return null;
  if (typeof instruction !== 'string' || instruction.trim() === '') return null;
  if (!(AI_OUTPUT_MODES as readonly unknown[]).includes(outputMode)) return null;
  const operation: AiOperation = {
    id: id.trim(),
    label: label.trim(),
    instruction,
    outputMode: outputMode as AiOutputMode,
  };
  const context = cleanContext(pick(raw, 'context'));
  if (context !== undefined) operation.context = context;
  return operation;
}

export function normalizeAiSettings(
  raw: unknown,
  fallback: AiSettings = DEFAULT_AI_SETTINGS,
): AiSettings {
  const styleGuide = pick(raw, 'style_guide', 'styleGuide');
  const temperature = toNumber(pick(raw, 'temperature'));
  const operations = pick(raw, 'operations');
  return {
    styleGuide: typeof styleGuide === 'string' ? styleGuide : fallback.styleGuide,
    temperature: temperature === null ? fallback.temperature : clamp(temperature, 0, 2),
    operations: Array.isArray(operations)
      ? operations.map(cleanOperation).filter((op): op is AiOperation => op !== null)
      : fallback.operations.map((op) => ({ ...op })),
  };
}

/** Only the parts that differ from the defaults; null when nothing does. */
export function aiSettingsToYaml(ai: AiSettings): RawRecord | null {
  const out: RawRecord = {};
  if (ai.styleGuide.trim() !== '') out.style_guide = ai.styleGuide;
  if (ai.temperature !== DEFAULT_AI_TEMPERATURE) out.temperature = ai.temperature;
  if (ai.operations.length > 0) {
    out.operations = ai.operations.map((op) => {
      const entry: RawRecord = {
        id: op.id,
        label: op.label,
        instruction: op.instruction,
        output_mode: op.outputMode,
      };
      if (op.context !== undefined && op.context.length > 0) {
        entry.context = op.context.map((c) =>
          c.scopes !== undefined && c.scopes.length > 0 ? { prefer: [...c.prefer], scopes: [...c.scopes] } : { prefer: [...c.prefer] },
        );
      }
      return entry;
    });
  }
  return Object.keys(out).length > 0 ? out : null;
}
