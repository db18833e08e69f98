// The Target / Supporting layout of the user message, and what the target is.
import type { BuiltSource } from '../budget/snapshot';

export type ScopeKind =
  | 'cards' | 'column' | 'board' | 'group' | 'project' | 'map' | 'selection' | 'edge' | 'diagnostic' | 'path' | 'route';
export type ContextKind = 'reading_path' | 'story_health' | 'relationship' | 'route' | 'reader_order' | 'selection';

export interface TargetScope {
  kind: ScopeKind;
  cardId?: string | null;
  cardIds?: readonly string[];
  columnName?: string | null;
  boardName?: string | null;
  routeId?: string | null;
  contextKind?: ContextKind | null;
}

const SCOPE_DETAIL_LABELS: Record<ContextKind, string> = {
  reading_path: 'Reading path',
  story_health: 'Story Health diagnostics (verified by Tessmarch)',
  relationship: 'Selected relationship',
  route: 'Route details',
  reader_order: 'Reader order',
  selection: 'Selection details',
};

export function contextKindOf(scope: TargetScope): ContextKind {
  if (scope.contextKind) return scope.contextKind;
  switch (scope.kind) {
    case 'path':
      return 'reading_path';
    case 'diagnostic':
      return 'story_health';
    case 'edge':
      return 'relationship';
    case 'route':
      return 'route';
    default:
      return 'selection';
  }
}

export const scopeDetailLabel = (scope: TargetScope): string => SCOPE_DETAIL_LABELS[contextKindOf(scope)];

export function isTargetSource(id: string, scope: TargetScope): boolean {
  if (id === 'scope-detail') return true;
  if (scope.kind === 'selection') return id === 'selection';
  if (id === 'scope_cards') return true;
  if (scope.kind === 'column' && scope.columnName && id === `column:${scope.columnName}`) return true;
  if ((scope.kind === 'project' || scope.kind === 'map') && (id === 'board_outline' || id === 'story_shape')) return true;
  if (scope.kind === 'route' && scope.routeId && id === `route:${scope.routeId}`) return true;
  if (id === 'anchor' && scope.cardId) return true;
  return (scope.cardIds ?? []).some((card) => id === `card:${card}`);
}

export function targetDescription(scope: TargetScope): string {
  const kind = scope.contextKind;
  if (kind === 'reading_path' || (!kind && scope.kind === 'path')) return 'The verified reading path and its visited content.';
  if (kind === 'relationship' || (!kind && scope.kind === 'edge')) return 'The selected relationship and its endpoints.';
  if (kind === 'story_health' || (!kind && scope.kind === 'diagnostic'))
    return 'The verified Story Health diagnostics and their scope.';
  if (kind === 'reader_order') return 'The supplied reader order and its content.';
  if (kind === 'route' || (!kind && scope.kind === 'route'))
    return `The selected route${scope.routeId ? `: ${scope.routeId}` : ''}.`;
  switch (scope.kind) {
    case 'selection':
      return 'The selected text passage, not the rest of its card.';
    case 'column':
      return `The column "${scope.columnName ?? ''}"${scope.boardName ? ` on board "${scope.boardName}"` : ''}.`;
    case 'board':
      return `The selected board${scope.boardName ? ` "${scope.boardName}"` : ''}.`;
    case 'project':
    case 'map':
      return 'The whole document. An outline is an overview, not full text.';
    case 'group':
      return 'The selected card group and its cards.';
    default: {
      const ids = scope.cardIds && scope.cardIds.length > 0 ? scope.cardIds : scope.cardId ? [scope.cardId] : [];
      if (ids.length === 0) return "The content or scope specified in the author's request.";
      return `${ids.length === 1 ? 'The selected card' : 'The selected cards'} (IDs: ${ids.join(', ')}).`;
    }
  }
}

const section = (b: BuiltSource) => `### ${b.source.label}\n${b.text}`;

export function targetLayout(sources: readonly BuiltSource[], scope: TargetScope): string {
  const targets = sources.filter((b) => isTargetSource(b.source.id, scope));
  const supporting = sources.filter((b) => !isTargetSource(b.source.id, scope));
  const parts = [`## Target\nThe author's request is about: ${targetDescription(scope)}`, ...targets.map(section)];
  if (targets.length === 0)
    parts.push(
      'No separate target record is included here. Use supporting evidence only insofar as it actually describes this Target; say when it is insufficient.',
    );
  if (supporting.length > 0) {
    parts.push('## Supporting context\nUse this as evidence for reasoning about the Target, not as a replacement Target.');
    parts.push(...supporting.map(section));
  }
  return parts.filter((p) => p !== '').join('\n\n');
}
