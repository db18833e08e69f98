// What a request is about once the writer chose its scope: the scope sent to the model, the cards
// it may change and the place a result goes.
import type { Board } from '../../document';
import type { ApplyTarget } from '../apply/applyProposal';
import type { ScopeKind } from '../context/layout';
import type { AiScope } from '../operations/types';
import type { AiRequest } from './requests';

export type ScopeChoice = 'opened' | 'column' | 'board' | 'document';
export type Translate = (key: string, values?: Record<string, unknown>) => string;

export interface RequestPlace {
  board: Board | undefined;
  column: Board['columns'][number] | undefined;
  anchorId: string | null;
}

export function placeOf(request: AiRequest, boards: readonly Board[]): RequestPlace {
  const board = boards[request.boardIndex];
  const column = board?.columns[request.columnIndex];
  const anchor = request.cardId ?? (request.itemIndex !== null ? column?.items[request.itemIndex]?.id : undefined) ?? null;
  return { board, column, anchorId: anchor };
}

export const isEditorHandOff = (request: AiRequest) => typeof request.onAccept === 'function';

export function effectiveScopeKind(request: AiRequest, choice: ScopeChoice): ScopeKind {
  if (choice === 'board') return 'board';
  if (choice === 'column') return 'column';
  if (choice === 'document') return 'project';
  return request.scopeKind;
}

export function scopeCards(request: AiRequest, choice: ScopeChoice, place: RequestPlace): string[] {
  if (choice === 'board') return place.board?.columns.flatMap((c) => (c.isArchive ? [] : c.items.map((i) => i.id))) ?? [];
  if (choice === 'column' || choice === 'document') return [];
  if (isEditorHandOff(request)) return place.anchorId ? [place.anchorId] : [];
  if (request.cardIds && request.cardIds.length > 0) return [...request.cardIds];
  return place.anchorId ? [place.anchorId] : [];
}

export function buildScope(request: AiRequest, choice: ScopeChoice, place: RequestPlace, instruction: string, sourceText: string | null): AiScope {
  return {
    kind: effectiveScopeKind(request, choice),
    cardId: place.anchorId,
    cardIds: scopeCards(request, choice, place),
    columnName: place.column?.name ?? null,
    columnId: place.column?.id ?? null,
    boardName: place.board?.name ?? null,
    instruction,
    sourceText,
    selection: choice === 'opened' ? (request.selection ?? null) : null,
    contextText: request.contextText ?? null,
    contextKind: request.contextKind ?? null,
  };
}

export function applyTargetOf(request: AiRequest, choice: ScopeChoice, place: RequestPlace): ApplyTarget {
  return {
    boardIndex: request.boardIndex,
    columnIndex: request.columnIndex,
    ...(request.itemIndex !== null ? { itemIndex: request.itemIndex } : {}),
    boardId: place.board?.id ?? null,
    columnId: place.column?.id ?? null,
    cardId: place.anchorId,
    cardIds: scopeCards(request, choice, place),
    ...(request.mode === 'cards' ? { afterCardId: place.anchorId } : {}),
  };
}

export function openedScopeLabel(t: Translate, request: AiRequest, place: RequestPlace): string {
  if (request.scopeLabel) return request.scopeLabel;
  return `${t(`ai.scopes.${request.scopeKind}`, { column: place.column?.name ?? '' })} · ${place.board?.name ?? ''}`;
}

export function targetLine(t: Translate, request: AiRequest, choice: ScopeChoice, place: RequestPlace): string {
  const cards = scopeCards(request, choice, place);
  let target: string;
  switch (request.mode) {
    case 'answer':
      target = t('ai.target.none');
      break;
    case 'cards':
      target = t('ai.target.newCards', { column: place.column?.name ?? '' });
      break;
    case 'rewrite':
      target = request.selection ? t('ai.target.selection') : cards.length > 1 ? t('ai.target.rewriteCards', { count: cards.length }) : t('ai.target.rewriteCard');
      break;
    default:
      if (choice === 'document') target = t('ai.target.editDocument');
      else if (choice === 'board' || request.scopeKind === 'board') target = t('ai.target.editBoard', { board: place.board?.name ?? '' });
      else if (choice === 'column' || request.scopeKind === 'column') target = t('ai.target.editColumn', { column: place.column?.name ?? '' });
      else target = t('ai.target.editCards', { count: Math.max(1, cards.length) });
  }
  return `${t('ai.target.label')}: ${target}`;
}

/** Multi-card rewrites need every card they were opened for. */
export function missingTargets(request: AiRequest, choice: ScopeChoice, place: RequestPlace, boards: readonly Board[]): boolean {
  if (request.mode !== 'rewrite' || request.selection) return false;
  const ids = scopeCards(request, choice, place);
  if (ids.length < 2) return false;
  const present = new Set(boards.flatMap((b) => b.columns.flatMap((c) => c.items.map((i) => i.id))));
  return ids.some((id) => !present.has(id));
}
