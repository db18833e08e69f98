// The ways into the AI panel: each builds a request from where the writer is and opens it.
import type { Card } from '../../document';
import type { DocumentWindowState } from '../../document-state/state';
import { locateCardById } from '../../reveal';
import type { ScopeKind } from '../context/layout';
import type { AiRequest, OpenOptions } from './requests';
import type { WorkspaceStore } from './workspaceStore';

export interface Place {
  boardIndex: number;
  columnIndex: number;
  itemIndex: number | null;
}

type Open = Pick<WorkspaceStore, 'open'>;
/** `true` for the panel's own selection actions; options carry an earlier request's draft. */
type From = boolean | OpenOptions;
const optionsOf = (from: From): OpenOptions => (typeof from === 'boolean' ? { fromSelectionAction: from } : from);

export function openDraftCards(store: Open, place: Place & { cardId?: string | null; scopeKind?: ScopeKind }, from: From = false): void {
  store.open({ mode: 'cards', scopeKind: place.scopeKind ?? 'column', ...placeOf(place), cardId: place.cardId ?? null, cardIds: [] }, optionsOf(from));
}

export function openRewrite(
  store: Open,
  place: Place & { cardId: string; cardText: string; selection?: string | null; onAccept?: (text: string) => void },
  from: From = false,
): void {
  const selection = place.selection ? place.selection : null;
  store.open(
    {
      mode: 'rewrite',
      scopeKind: selection ? 'selection' : 'cards',
      ...placeOf(place),
      cardId: place.cardId,
      cardIds: [place.cardId],
      cardText: place.cardText,
      selection,
      ...(place.onAccept ? { onAccept: place.onAccept } : {}),
    },
    optionsOf(from),
  );
}

export interface ScopedPlace extends Place {
  scopeKind: ScopeKind;
  cardId: string | null;
  cardIds: string[];
  cardText?: string | null;
  selection?: string | null;
  onAccept?: (text: string) => void;
  workspaceAction?: string;
}

export function openAsk(store: Open, place: ScopedPlace, from: From = false): void {
  store.open(scoped('answer', place), optionsOf(from));
}

export function openEdit(store: Open, place: ScopedPlace, from: From = false): void {
  store.open(scoped('edit', place), optionsOf(from));
}

export function openAiRequest(store: Open, request: AiRequest): void {
  store.open(request);
}

function placeOf(place: Place) {
  return { boardIndex: place.boardIndex, columnIndex: place.columnIndex, itemIndex: place.itemIndex };
}

function scoped(mode: 'answer' | 'edit', place: ScopedPlace): AiRequest {
  return {
    mode,
    scopeKind: place.selection ? 'selection' : place.scopeKind,
    ...placeOf(place),
    cardId: place.cardId,
    cardIds: place.cardIds,
    ...(place.cardText != null ? { cardText: place.cardText } : {}),
    ...(place.selection ? { selection: place.selection } : {}),
    ...(place.onAccept ? { onAccept: place.onAccept } : {}),
    ...(place.workspaceAction ? { workspaceAction: place.workspaceAction, workspaceSelection: place.cardIds } : {}),
  };
}

/** A card menu's or editor's AI entry: rewrite, edit or ask about the given cards. */
export function openForCards(
  store: Open,
  state: Pick<DocumentWindowState, 'boards'>,
  request: { action: 'rewrite' | 'edit' | 'ask'; cards: Card[]; selectedText?: string },
): boolean {
  const first = request.cards[0];
  const at = first ? locateCardById(state.boards, first.id) : null;
  if (!first || !at) return false;
  const place = { boardIndex: at.boardIndex, columnIndex: at.columnIndex, itemIndex: at.itemIndex };
  const ids = request.cards.map((c) => c.id);
  if (request.action === 'rewrite') {
    openRewrite(store, { ...place, cardId: first.id, cardText: first.text, selection: request.selectedText ?? null });
    return true;
  }
  const scopedPlace: ScopedPlace = { ...place, scopeKind: 'cards', cardId: first.id, cardIds: ids, selection: request.selectedText ?? null };
  if (request.action === 'edit') openEdit(store, scopedPlace);
  else openAsk(store, scopedPlace);
  return true;
}

/** Ask about the whole document, anchored on the active board. */
export function openAskProject(store: Open, state: Pick<DocumentWindowState, 'activeBoard'>, from: From = false, workspaceAction?: string): void {
  openAsk(
    store,
    { boardIndex: state.activeBoard, columnIndex: 0, itemIndex: null, scopeKind: 'project', cardId: null, cardIds: [], ...(workspaceAction ? { workspaceAction } : {}) },
    from,
  );
}
