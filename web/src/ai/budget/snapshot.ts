// Which context fits beside the required context, and how many tokens the model may write: the
// frozen request snapshot that is both shown and sent.
import type { ChatMessage, ModelLimits } from '../../bridge';
import { isLocalKind } from '../connections/providers';
import type { AiConnection, OutputBudgetMode } from '../connections/store';
import type { ContextSource, SourceUi } from '../context/source';
import { estimateMessages, estimateTokens } from './estimate';
import { measureMessages } from './measureMessages';

export const DEFAULT_CONTEXT = 8192;
export const DEFAULT_MANUAL_OUTPUT = 2048;
export const AUTO_OUTPUT_CAP = 16384;
export const LARGEST_OUTPUT = 262144;
export const SAFETY_MARGIN = 256;
export const SMALLEST_AUTO_OUTPUT = 128;
export const PER_SOURCE_TOKENS = 24;
export const SMALLEST_PARTIAL_ROOM = 500;

/** A source with its text built for this snapshot. */
export interface BuiltSource {
  source: ContextSource;
  text: string;
}

export type BuildMessages = (sources: readonly BuiltSource[]) => ChatMessage[];

export interface RequestSnapshot {
  readonly messages: readonly Readonly<ChatMessage>[];
  readonly maxTokens: number;
  readonly inputTokens: number;
  readonly contextTokens: number;
  readonly preview: boolean;
  readonly omitted: readonly string[];
  readonly partial: readonly string[];
  readonly limits?: ModelLimits;
  readonly model: string | null;
  readonly outputBudgetMode: OutputBudgetMode;
  readonly tooLarge: boolean;
  readonly charCount: number;
  readonly storyChars: number;
  readonly sourceIds: readonly string[];
  readonly organizationUi?: SourceUi['values'];
}

type SnapshotConnection = Pick<AiConnection, 'kind' | 'model' | 'contextTokens' | 'outputBudgetMode' | 'maxOutputTokens'>;

const NOT_STORY = new Set(['instruction', 'syntax', 'style', 'primer']);

function freezeAll<T>(items: T[]): readonly T[] {
  for (const item of items) Object.freeze(item);
  return Object.freeze(items);
}

function buildSnapshot(
  sources: readonly ContextSource[],
  connection: SnapshotConnection,
  buildMessages: BuildMessages,
  limits: ModelLimits,
): RequestSnapshot {
  const contextTokens = connection?.contextTokens ?? DEFAULT_CONTEXT;
  const built = sources.map((source) => ({ source, text: source.build() }));
  const required = built.filter((b) => b.source.required);
  const optional = built.filter((b) => !b.source.required);
  const mode: OutputBudgetMode = connection?.outputBudgetMode === 'manual' ? 'manual' : 'auto';
  const requiredTokens = estimateMessages(buildMessages(required));
  const reported = limits.maxOutputTokens ?? null;
  const cap = isLocalKind(connection.kind) ? AUTO_OUTPUT_CAP : (reported ?? AUTO_OUTPUT_CAP);
  const requested =
    mode === 'auto'
      ? Math.min(cap, Math.max(SMALLEST_AUTO_OUTPUT, contextTokens - requiredTokens - SAFETY_MARGIN))
      : (connection?.maxOutputTokens ?? DEFAULT_MANUAL_OUTPUT);
  let maxTokens = Math.min(requested, Math.floor(contextTokens / 2));
  if (reported !== null) maxTokens = Math.min(maxTokens, reported);
  const inputBudget = contextTokens - maxTokens - SAFETY_MARGIN;

  let used = requiredTokens;
  const included: BuiltSource[] = [];
  const omitted: string[] = [];
  const partial: string[] = [];
  for (const item of optional) {
    const cost = estimateTokens(item.text) + PER_SOURCE_TOKENS;
    if (used + cost <= inputBudget) {
      included.push(item);
      used += cost;
      continue;
    }
    const room = inputBudget - used - PER_SOURCE_TOKENS;
    if (item.source.fit && room >= SMALLEST_PARTIAL_ROOM) {
      const text = item.source.fit(room);
      included.push({ source: item.source, text });
      used += estimateTokens(text) + PER_SOURCE_TOKENS;
      partial.push(item.source.label);
    } else {
      omitted.push(item.source.label);
    }
  }

  const sent = [...required, ...included];
  const messages = buildMessages(sent).map((m) => ({ role: m.role, content: m.content }));
  const inputTokens = estimateMessages(messages);
  const organization = sent.find((b) => b.source.kind === 'organization');
  const snapshot: RequestSnapshot = {
    messages: freezeAll(messages),
    maxTokens,
    inputTokens,
    contextTokens,
    preview: false,
    omitted: freezeAll(omitted),
    partial: freezeAll(partial),
    limits,
    model: connection?.model ?? null,
    outputBudgetMode: mode,
    tooLarge: inputTokens > inputBudget,
    charCount: messages.reduce((n, m) => n + m.content.length, 0),
    storyChars: sent.filter((b) => !NOT_STORY.has(b.source.kind)).reduce((n, b) => n + b.text.length, 0),
    sourceIds: freezeAll(sent.map((b) => b.source.id)),
    ...(organization?.source.ui?.values ? { organizationUi: Object.freeze({ ...organization.source.ui.values }) } : {}),
  };
  return Object.freeze(snapshot);
}

/**
 * What would be sent, every optional source included: sized without writing the messages, which
 * are written when read (the preview follows each key of the instruction).
 */
export function previewSnapshot(
  sources: readonly ContextSource[],
  connection: SnapshotConnection | null,
  buildMessages: BuildMessages,
): RequestSnapshot {
  const contextTokens = connection?.contextTokens ?? DEFAULT_CONTEXT;
  const built = sources.map((source) => ({ source, text: source.build() }));
  const required = built.filter((b) => b.source.required);
  const sent = [...required, ...built.filter((b) => !b.source.required)];
  const mode: OutputBudgetMode = connection?.outputBudgetMode === 'manual' ? 'manual' : 'auto';
  const requiredTokens = measureMessages(required, buildMessages).tokens;
  const requested =
    mode === 'auto'
      ? Math.min(AUTO_OUTPUT_CAP, Math.max(SMALLEST_AUTO_OUTPUT, contextTokens - requiredTokens - SAFETY_MARGIN))
      : (connection?.maxOutputTokens ?? DEFAULT_MANUAL_OUTPUT);
  const sizes = measureMessages(sent, buildMessages);
  let messages: readonly Readonly<ChatMessage>[] | null = null;
  const organization = sent.find((b) => b.source.kind === 'organization');
  const snapshot = {
    get messages() {
      return (messages ??= freezeAll(sizes.messages()));
    },
    maxTokens: Math.min(requested, Math.floor(contextTokens / 2)),
    inputTokens: sizes.tokens,
    contextTokens,
    preview: true,
    omitted: freezeAll([]),
    partial: freezeAll([]),
    model: connection?.model ?? null,
    outputBudgetMode: mode,
    tooLarge: false,
    charCount: sizes.chars,
    storyChars: sent.filter((b) => !NOT_STORY.has(b.source.kind)).reduce((n, b) => n + b.text.length, 0),
    sourceIds: freezeAll(sent.map((b) => b.source.id)),
    ...(organization?.source.ui?.values ? { organizationUi: Object.freeze({ ...organization.source.ui.values }) } : {}),
  } satisfies RequestSnapshot;
  return Object.freeze(snapshot);
}

export function sendSnapshot(
  sources: readonly ContextSource[],
  connection: SnapshotConnection,
  buildMessages: BuildMessages,
  limits: ModelLimits,
): RequestSnapshot {
  return buildSnapshot(sources, connection, buildMessages, limits);
}
