// The context of one request: what its operation offers, what the writer chose, and the preview
// of what would be sent.
import { useMemo, useState } from 'react';
import type { DocumentSettings } from '../../document';
import { previewSnapshot, type RequestSnapshot } from '../budget/snapshot';
import type { AiConnection } from '../connections/store';
import type { ContextSource } from '../context/source';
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
  toggle: (id: string) => void;
  add: (ids: readonly string[]) => void;
  resetChoice: () => void;
}

export function includedSources(defaults: readonly ContextSource[], optional: readonly ContextSource[], selected: ReadonlySet<string>): ContextSource[] {
  return [...defaults, ...optional].filter((s) => s.required || selected.has(s.id));
}

export function useRequestSources(
  operation: AiOperation,
  scope: AiScope,
  index: StoryContextIndex,
  settings: DocumentSettings,
  connection: AiConnection | null,
): RequestSources {
  const [choice, setChoice] = useState<Set<string> | null>(null);
  const { defaults, optional } = useMemo(
    () => ({ defaults: operation.resolveDefaults(scope, index, settings), optional: operation.resolveOptional(scope, index, settings) }),
    [operation, scope, index, settings],
  );
  const selected = useMemo(() => choice ?? new Set(defaults.map((s) => s.id)), [choice, defaults]);
  const included = useMemo(() => includedSources(defaults, optional, selected), [defaults, optional, selected]);
  const warnings = useMemo(() => contextWarnings(scope.instruction, [...defaults, ...optional], selected), [scope.instruction, defaults, optional, selected]);
  const preview = useMemo(
    () => previewSnapshot(included, connection, (built) => operation.buildMessages(built, scope, settings)),
    [included, connection, operation, scope, settings],
  );
  const edit = (change: (next: Set<string>) => void) =>
    setChoice((current) => {
      const next = new Set(current ?? defaults.map((s) => s.id));
      change(next);
      return next;
    });
  return {
    defaults,
    optional,
    selected,
    included,
    warnings,
    preview,
    toggle: (id) => edit((next) => (next.has(id) ? next.delete(id) : next.add(id))),
    add: (ids) => edit((next) => ids.forEach((id) => next.add(id))),
    resetChoice: () => setChoice(null),
  };
}
