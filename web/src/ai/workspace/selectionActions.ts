// The actions the board offers the panel for what is selected now.
import type { DocumentWindowState } from '../../document-state/state';
import { locateCardById } from '../../reveal';
import { openAsk, openAskProject, openDraftCards, openEdit, openRewrite } from './entryPoints';
import type { AiMode, OpenOptions } from './requests';
import type { WorkspaceStore } from './workspaceStore';

export interface SelectionAction {
  id: 'draft' | 'selection' | 'edit' | 'rewrite' | 'document';
  mode: AiMode;
  labelKey: string;
  values?: Record<string, unknown>;
  /** Opens the request; options carry the shown request's draft when updating the selection. */
  run: (options?: OpenOptions) => void;
}

export interface BoardSelection {
  ids: string[];
  /** The selection spans more than one column of a board-wide selection. */
  acrossColumns: boolean;
}

type State = Pick<DocumentWindowState, 'boards' | 'activeBoard' | 'focusedBoardIndex' | 'focusedColumnIndex' | 'focusedItemIndex' | 'documentSelection' | 'readOnly' | 'documentHandle' | 'readView'>;

export function boardSelection(state: State): BoardSelection {
  const selected = state.documentSelection?.kind === 'cards' ? state.documentSelection.ids : [];
  if (selected.length > 0) {
    const columns = new Set(selected.map((id) => locateCardById(state.boards, id)?.columnIndex));
    return { ids: selected, acrossColumns: columns.size > 1 };
  }
  const item = state.focusedItemIndex === null ? undefined : state.boards[state.focusedBoardIndex]?.columns[state.focusedColumnIndex]?.items[state.focusedItemIndex];
  return { ids: item ? [item.id] : [], acrossColumns: false };
}

export function boardSelectionActions(state: State, store: Pick<WorkspaceStore, 'open'>): SelectionAction[] {
  if (!state.documentHandle) return [];
  const actions: SelectionAction[] = [];
  const editable = !state.readOnly;
  const boardIndex = state.focusedBoardIndex;
  const column = state.boards[boardIndex]?.columns[state.focusedColumnIndex];
  if (column && editable && !column.isArchive && !state.readView.active) {
    const last = column.items.length - 1;
    const itemIndex = state.focusedItemIndex ?? (last >= 0 ? last : null);
    const anchor = itemIndex === null ? null : column.items[itemIndex]?.id ?? null;
    actions.push({
      id: 'draft',
      mode: 'cards',
      labelKey: 'ai.draft.title',
      run: (o) => openDraftCards(store, { boardIndex, columnIndex: state.focusedColumnIndex, itemIndex, cardId: anchor }, { fromSelectionAction: true, ...o }),
    });
  }
  const selection = boardSelection(state);
  const cards = selection.ids.flatMap((id) => {
    const at = locateCardById(state.boards, id);
    const item = at ? state.boards[at.boardIndex]!.columns[at.columnIndex]!.items[at.itemIndex] : undefined;
    return at && item ? [{ ...at, item }] : [];
  });
  if (cards.length > 0 && !selection.acrossColumns) {
    const first = cards[0]!;
    const place = { boardIndex: first.boardIndex, columnIndex: first.columnIndex, itemIndex: first.itemIndex };
    const ids = cards.map((c) => c.item.id);
    const scoped = { ...place, scopeKind: 'cards' as const, cardId: first.item.id, cardIds: ids };
    actions.push({ id: 'selection', mode: 'answer', labelKey: 'ai.ask.aboutCards', values: { count: ids.length }, run: (o) => openAsk(store, { ...scoped, workspaceAction: 'selection' }, { fromSelectionAction: true, ...o }) });
    if (editable) {
      actions.push({ id: 'edit', mode: 'edit', labelKey: 'ai.edit.title', run: (o) => openEdit(store, { ...scoped, workspaceAction: 'edit' }, { fromSelectionAction: true, ...o }) });
      if (ids.length === 1 && first.item.kind === 'card')
        actions.push({ id: 'rewrite', mode: 'rewrite', labelKey: 'ai.rewrite.title', run: (o) => openRewrite(store, { ...place, cardId: first.item.id, cardText: first.item.text }, { fromSelectionAction: true, ...o }) });
    }
  }
  actions.push({ id: 'document', mode: 'answer', labelKey: 'ai.ask.aboutProject', run: (o) => openAskProject(store, state, { fromSelectionAction: true, ...o }, 'document') });
  return actions;
}
