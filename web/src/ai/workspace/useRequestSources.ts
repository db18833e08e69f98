// The context of one request: what its operation offers, what the writer chose, and the preview
// of what would be sent.
//
// A key in the instruction field must show at once, so the sources are resolved from the
// instruction a moment later (a deferred value) and their texts are kept per document state and
// scope: only the few short sources made from the instruction are built again while typing. Running
// resolves them from the instruction as it is at that moment.
import { useCallback, useDeferredValue, useMemo, useRef, useState } from 'react';
import type { DocumentSettings } from '../../document';
import { previewSnapshot, type RequestSnapshot } from '../budget/snapshot';
import type { AiConnection } from '../connections/store';
import { memoised } from '../context/memo';
import type { ContextSource, SourceKind } from '../context/source';
import type { StoryContextIndex } from '../context/storyIndex';
import { contextWarnings, type ContextWarning } from '../context/warnings';
import type { AiOperation, AiScope } from '../operations/types';

export interface RequestSources {
  defaults: ContextSource[];
  optional: ContextSource[];
  selected: ReadonlySet<string>;
  included: ContextSource[];
  warnings: ContextWarning[];
  preview: RequestSnapshot;
  /** The scope the shown sources were resolved for (it follows the instruction a moment later). */
  scope: AiScope;
  /** The included sources for the scope as it is now, for sending. */
  includedFor: (scope: AiScope) => ContextSource[];
  toggle: (id: string) => void;
  add: (ids: readonly string[]) => void;
  resetChoice: () => void;
}

/** Kinds whose text is made from the instruction; every other text reads only the document and the scope. */
const READS_INSTRUCTION: ReadonlySet<SourceKind> = new Set(['instruction', 'syntax', 'primer']);

export function includedSources(defaults: readonly ContextSource[], optional: readonly ContextSource[], selected: ReadonlySet<string>): ContextSource[] {
  return [...defaults, ...optional].filter((s) => s.required || selected.has(s.id));
}

/** What the scope is apart from the instruction: sources with one id have one text for it. */
export function scopeWithoutInstruction(scope: AiScope): string {
  const { instruction: _instruction, ...rest } = scope;
  return JSON.stringify(rest);
}

interface Resolved {
  defaults: ContextSource[];
  optional: ContextSource[];
}

/** The operation's sources for the scope, their texts kept in `texts` (one object per document state and scope). */
export function resolveSources(operation: AiOperation, scope: AiScope, index: StoryContextIndex, settings: DocumentSettings, texts: object): Resolved {
  // Texts made from the instruction are short and change with every key: they are not kept.
  const keep = (s: ContextSource) => (READS_INSTRUCTION.has(s.kind) ? s : memoised(texts, s));
  return {
    defaults: operation.resolveDefaults(scope, index, settings).map(keep),
    optional: operation.resolveOptional(scope, index, settings).map(keep),
  };
}

const shownAs = (s: ContextSource) => JSON.stringify([s.id, s.label, s.kind, s.required, s.role ?? null, s.ui ?? null]);

/** The earlier list while every source in it shows the same. */
function useSameShown(list: ContextSource[]): ContextSource[] {
  const kept = useRef<{ key: string; list: ContextSource[] } | null>(null);
  const key = list.map(shownAs).join('\n');
  if (kept.current?.key !== key) kept.current = { key, list };
  return kept.current.list;
}

export function useRequestSources(
  operation: AiOperation,
  scope: AiScope,
  index: StoryContextIndex,
  settings: DocumentSettings,
  connection: AiConnection | null,
): RequestSources {
  const [choice, setChoice] = useState<Set<string> | null>(null);
  const shown = useDeferredValue(scope);
  const shownKey = useMemo(() => scopeWithoutInstruction(shown), [shown]);
  // eslint-disable-next-line react-hooks/exhaustive-deps
  const texts = useMemo(() => ({}), [operation, index, settings, shownKey]);
  const resolved = useMemo(() => resolveSources(operation, shown, index, settings, texts), [operation, shown, index, settings, texts]);
  // The chips and the prompts read only what a source shows: the same lists while that stays.
  const defaults = useSameShown(resolved.defaults);
  const optional = useSameShown(resolved.optional);
  const selected = useMemo(() => choice ?? new Set(defaults.map((s) => s.id)), [choice, defaults]);
  const included = useMemo(() => includedSources(resolved.defaults, resolved.optional, selected), [resolved, selected]);
  const warnings = useMemo(() => contextWarnings(shown.instruction, [...defaults, ...optional], selected), [shown.instruction, defaults, optional, selected]);
  const preview = useMemo(
    () => previewSnapshot(included, connection, (built) => operation.buildMessages(built, shown, settings)),
    [included, connection, operation, shown, settings],
  );
  const includedFor = useCallback(
    (now: AiScope) => {
      if (now === shown || (now.instruction === shown.instruction && scopeWithoutInstruction(now) === shownKey)) return included;
      const fresh = resolveSources(operation, now, index, settings, scopeWithoutInstruction(now) === shownKey ? texts : {});
      return includedSources(fresh.defaults, fresh.optional, choice ?? new Set(fresh.defaults.map((s) => s.id)));
    },
    [shown, shownKey, included, operation, index, settings, texts, choice],
  );
  const defaultsRef = useRef(defaults);
  defaultsRef.current = defaults;
  const edit = useCallback(
    (change: (next: Set<string>) => void) =>
      setChoice((current) => {
        const next = new Set(current ?? defaultsRef.current.map((s) => s.id));
        change(next);
        return next;
      }),
    [],
  );
  const toggle = useCallback((id: string) => edit((next) => (next.has(id) ? next.delete(id) : next.add(id))), [edit]);
  const add = useCallback((ids: readonly string[]) => edit((next) => ids.forEach((id) => next.add(id))), [edit]);
  const resetChoice = useCallback(() => setChoice(null), []);
  return { defaults, optional, selected, included, warnings, preview, scope: shown, includedFor, toggle, add, resetChoice };
}
