// Requests from the story map: the scope comes from what is selected on the map.
import type { Board } from '../../document';
import type { DocumentWindowState } from '../../document-state/state';
import type { ScopeKind } from '../context/layout';
import type { AiRequest } from './requests';

type Found =
  | { kind: 'board'; boardIndex: number; name: string; cardIds: string[] }
  | { kind: 'column'; boardIndex: number; columnIndex: number; name: string; cardIds: string[] }
  | { kind: 'group' | 'card'; boardIndex: number; columnIndex: number; itemIndex: number; name: string; cardIds: string[] };

function find(boards: readonly Board[], id: string): Found | null {
  for (let b = 0; b < boards.length; b++) {
    const board = boards[b]!;
    const live = board.columns.filter((c) => !c.isArchive);
    if (board.id === id) return { kind: 'board', boardIndex: b, name: board.name, cardIds: live.flatMap((c) => c.items.map((i) => i.id)) };
    for (let c = 0; c < board.columns.length; c++) {
      const column = board.columns[c]!;
      if (column.id === id) return { kind: 'column', boardIndex: b, columnIndex: c, name: column.name, cardIds: column.items.map((i) => i.id) };
      const at = column.items.findIndex((i) => i.id === id);
      if (at === -1) continue;
      const item = column.items[at]!;
      const name = item.text.split('\n').find((l) => l.trim() !== '')?.trim() ?? '';
      const members = item.kind === 'group' ? column.items.filter((i) => i.groupId === item.id).map((i) => i.id) : [];
      return { kind: item.kind === 'group' ? 'group' : 'card', boardIndex: b, columnIndex: c, itemIndex: at, name, cardIds: item.kind === 'group' ? members : [item.id] };
    }
  }
  return null;
}

export interface MapScope {
  kind: ScopeKind;
  cardIds: string[];
  /** The selected containers, one "kind: name" per line. */
  contextText: string | null;
  onlyCards: boolean;
  anchor: Found | null;
}

export function mapScope(boards: readonly Board[], selectedIds: readonly string[]): MapScope {
  const found = selectedIds.map((id) => find(boards, id)).filter((f): f is Found => f !== null);
  if (found.length === 0) return { kind: 'map', cardIds: boards.flatMap((b) => b.columns.filter((c) => !c.isArchive).flatMap((c) => c.items.map((i) => i.id))), contextText: null, onlyCards: false, anchor: null };
  const containers = found.filter((f) => f.kind !== 'card');
  const contextText = containers.length > 0 ? containers.map((f) => `${f.kind}: ${f.name}`).join('\n') : null;
  const cardIds = [...new Set(found.flatMap((f) => f.cardIds))];
  const single = found.length === 1 && found[0]!.kind !== 'card' ? found[0]! : null;
  const first = found.find((f) => f.kind === 'card') ?? found[0]!;
  return { kind: single ? (single.kind as ScopeKind) : 'cards', cardIds, contextText, onlyCards: containers.length === 0, anchor: first };
}

function placeOf(state: Pick<DocumentWindowState, 'activeBoard' | 'focusedColumnIndex' | 'boards'>, scope: MapScope) {
  const a = scope.anchor;
  if (a && a.kind !== 'board') return { boardIndex: a.boardIndex, columnIndex: a.columnIndex, itemIndex: 'itemIndex' in a ? a.itemIndex : null };
  const boardIndex = a?.boardIndex ?? state.activeBoard;
  return { boardIndex, columnIndex: state.focusedColumnIndex, itemIndex: null };
}

export function mapScopeLabel(t: (key: string, values?: Record<string, unknown>) => string, scope: MapScope, previewing: boolean): string {
  return [t(`ai.mapMenu.scopes.${scope.kind}`), t('ai.mapMenu.cardCount', { count: scope.cardIds.length }), t(previewing ? 'ai.mapMenu.preview' : 'ai.mapMenu.current')].join(' · ');
}

export function mapAskRequest(state: Pick<DocumentWindowState, 'activeBoard' | 'focusedColumnIndex' | 'boards'>, scope: MapScope, scopeLabel: string): AiRequest {
  return {
    mode: 'answer',
    scopeKind: scope.kind,
    ...placeOf(state, scope),
    cardId: scope.anchor && scope.anchor.kind === 'card' ? scope.anchor.cardIds[0]! : null,
    cardIds: scope.cardIds,
    contextText: scope.contextText,
    contextKind: 'selection',
    scopeLabel,
  };
}

export function mapRewriteRequest(state: Pick<DocumentWindowState, 'activeBoard' | 'focusedColumnIndex' | 'boards'>, scope: MapScope, scopeLabel: string): AiRequest | null {
  if (!scope.onlyCards || scope.cardIds.length === 0) return null;
  const place = placeOf(state, scope);
  const one = scope.cardIds.length === 1 ? state.boards[place.boardIndex]?.columns[place.columnIndex]?.items[place.itemIndex ?? -1] : undefined;
  return { mode: 'rewrite', scopeKind: 'cards', ...place, cardId: scope.cardIds[0]!, cardIds: scope.cardIds, ...(one ? { cardText: one.text } : {}), scopeLabel };
}

export function mapEditRequest(state: Pick<DocumentWindowState, 'activeBoard' | 'focusedColumnIndex' | 'boards'>, scope: MapScope, scopeLabel: string): AiRequest {
  return { ...mapAskRequest(state, scope, scopeLabel), mode: 'edit' };
}
