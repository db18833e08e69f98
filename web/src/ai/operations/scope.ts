// Which cards a request targets, read from its scope.
import type { TargetScope } from '../context/layout';
import type { AiScope } from './types';

const distinct = (ids: readonly string[]) => [...new Set(ids)];

/** Rewrite targets: the card of a selection, else the scope's cards, else its anchor. */
export function targetIds(scope: AiScope): string[] {
  if (scope.selection != null && scope.selection !== '') return scope.cardId ? [scope.cardId] : [];
  if (scope.cardIds.length > 0) return distinct(scope.cardIds);
  return scope.cardId ? [scope.cardId] : [];
}

/** The scope's cards: its card ids, else its anchor. */
export function scopeCardIds(scope: AiScope): string[] {
  if (scope.cardIds.length > 0) return distinct(scope.cardIds);
  return scope.cardId ? [scope.cardId] : [];
}

/** A selection of containers on the story map. */
export function isContainerSelection(scope: AiScope): boolean {
  return scope.contextKind === 'selection' && ['cards', 'group', 'column', 'board'].includes(scope.kind);
}

export function targetScopeOf(scope: AiScope): TargetScope {
  return {
    kind: scope.kind,
    cardId: scope.cardId,
    cardIds: scope.cardIds,
    columnName: scope.columnName ?? null,
    boardName: scope.boardName ?? null,
    contextKind: scope.contextKind ?? null,
  };
}
