// The map's document menu: the board view's card, column and board commands on the selection,
// searchable, with foldable sections whose state is kept, producing the same document actions as
// on the board.
import { useRef, useState } from 'react';
import { useTranslation } from 'react-i18next';
import { useStore } from 'zustand';
import { dispatchBoard } from '../../board/boardDispatch';
import { ColumnConfirmDialog } from '../../board/ColumnConfirmDialog';
import { confirmationAction, type ColumnConfirmation } from '../../board/model/columnCommands';
import { columnRenameAction, renameFieldText } from '../../board/model/columnRename';
import { useColumnCommands } from '../../board/useColumnCommands';
import type { Board } from '../../document';
import { emptyCard } from '../../cards/cardCommands';
import { buildCardMenu } from '../../cards/cardMenuModel';
import { runCardCommand, type CardCommandDeps } from '../../cards/runCardCommand';
import { useCardServices } from '../../cards/cardServices';
import { findCardPlace } from '../../cards/useCardDraft';
import type { DocumentSession } from '../../document-state';
import { isApplePlatform } from '../../shortcuts';
import { requestBoardRename } from '../../side-panel/boardRename';
import { ConfirmDialog, Menu, type MenuPage } from '../../ui';
import { cardClipboardHasCards } from '../../workspace-commands';
import { pendingIn } from '../arrange/pending';
import type { StoryMapLayout } from '../model/types';
import { boardMenuOnMap, columnMenuOnMap } from './containerMenus';
import { BOARD_ORDER, COLUMN_ORDER, containerSection, documentMenuPage, mapSession, mirrorPage, type ContainerSection } from './documentMenu';
import { NameDialog } from './NameDialog';
import type { MapSelectionStore } from './selectionStore';

export const DOCUMENT_MENU_SECTIONS_KEY = 'tessmarch.storyMap.documentMenu.sections';

export interface DocumentMenuProps {
  session: DocumentSession;
  layout: StoryMapLayout;
  selection: MapSelectionStore;
  onEdit(cardId: string): void;
  /** A card editor is open: its draft would be lost under the commands. */
  editing?: boolean;
}

interface Target {
  cardId: string | null;
  boardIndex: number;
  /** -1 for a selected board. */
  columnIndex: number;
}

/** What the menu acts on: the first selected card, column or board, in selection order. */
function targetOf(boards: readonly Board[], ids: readonly string[]): Target | null {
  for (const id of ids) {
    const place = findCardPlace(boards, id);
    if (place) return { cardId: id, boardIndex: place.boardIndex, columnIndex: place.columnIndex };
    for (let b = 0; b < boards.length; b++) {
      if (boards[b]!.id === id) return { cardId: null, boardIndex: b, columnIndex: -1 };
      const c = boards[b]!.columns.findIndex((column) => column.id === id);
      if (c >= 0) return { cardId: null, boardIndex: b, columnIndex: c };
    }
  }
  return null;
}

function columnPlace(boards: readonly Board[], columnId: string) {
  for (let boardIndex = 0; boardIndex < boards.length; boardIndex++) {
    const columnIndex = boards[boardIndex]!.columns.findIndex((c) => c.id === columnId);
    if (columnIndex >= 0) return { boardIndex, columnIndex, column: boards[boardIndex]!.columns[columnIndex]! };
  }
  return null;
}

type Question =
  | { kind: 'deleteCard'; cardId: string }
  | { kind: 'column'; columnId: string; confirmation: ColumnConfirmation }
  | { kind: 'deleteBoard'; boardId: string }
  | { kind: 'renameColumn'; columnId: string }
  | { kind: 'renameBoard'; boardId: string }
  | { kind: 'addBoard'; insertIndex: number };

export function DocumentMenu({ session, layout, selection, onEdit, editing = false }: DocumentMenuProps) {
  const { t } = useTranslation();
  const services = useCardServices();
  const button = useRef<HTMLButtonElement>(null);
  const [open, setOpen] = useState(false);
  const [question, setQuestion] = useState<Question | null>(null);
  const ids = useStore(selection, (s) => s.ids);
  const state = useStore(session.store);
  const { boards, settings } = state;
  const readOnly = state.readOnly || state.fileConflict !== null;
  const selected = ids.filter((id) => findCardPlace(boards, id));
  const target = targetOf(boards, ids);
  const refused = () => session.notify(t('storyMap.editor.changed'));
  const mapped = mapSession(session, refused);
  const active = open && !!target && !editing;
  const board = target ? boards[target.boardIndex]! : null;
  const column = target && target.columnIndex >= 0 ? board!.columns[target.columnIndex]! : null;

  const columnCommands = useColumnCommands({
    state,
    boardIndex: active && column ? target.boardIndex : -1,
    columnIndex: active && column ? target.columnIndex : -1,
    dispatch: (action) => dispatchBoard(mapped, action),
    notify: (text) => session.notify(text),
    confirm: (confirmation) => column && setQuestion({ kind: 'column', columnId: column.id, confirmation }),
    // The map has no add-card field in its columns: the new card opens in the map's editor.
    openEditor: (end) => {
      if (!column || !target) return;
      const fresh = emptyCard();
      mapped.dispatch({ type: 'INSERT_ITEM', boardIndex: target.boardIndex, columnIndex: target.columnIndex, itemIndex: end === 'top' ? 0 : column.items.length, item: fresh });
      if (findCardPlace(session.getState().boards, fresh.id)) onEdit(fresh.id);
    },
    startRename: () => column && setQuestion({ kind: 'renameColumn', columnId: column.id }),
  });

  let page: MenuPage | null = null;
  if (active && board) {
    const rules = (containers: string[]) => ({
      pending: pendingIn(layout, containers),
      pendingText: t('storyMap.plan.pendingBlocked'),
      orderText: t('storyMap.documentMenu.orderNote'),
    });
    const place = target.cardId ? findCardPlace(boards, target.cardId) : null;
    let cardPage: MenuPage | null = null;
    if (place) {
      const deps: CardCommandDeps = {
        session: mapped,
        itemId: place.card.id,
        services,
        t,
        notify: (text) => session.notify(text),
        startEdit: () => onEdit(place.card.id),
        askDelete: () => setQuestion({ kind: 'deleteCard', cardId: place.card.id }),
        selectedIds: () => (selected.length > 1 ? selected : null),
        touch: false,
      };
      const original = buildCardMenu({
        t,
        apple: isApplePlatform(),
        card: place.card,
        board,
        columnIndex: place.columnIndex,
        itemIndex: place.itemIndex,
        settings,
        readOnly,
        touch: false,
        clipboardHasCards: cardClipboardHasCards(),
        selection: selected.length > 1 ? selected.map((id) => findCardPlace(boards, id)!.card) : null,
        aiAvailable: false,
        hasInstanceEmbed: false,
        run: (command) => void runCardCommand(command, deps),
      });
      cardPage = mirrorPage(original, rules([column!.id, board.id, ...(place.card.groupId ? [place.card.groupId] : [])]));
    }
    const containers: ContainerSection[] = [];
    if (column && columnCommands.ctx) {
      const columnPage = columnMenuOnMap(columnCommands.ctx, state, mapped, t, (command) => void columnCommands.run(command));
      containers.push(containerSection('column', t('storyMap.documentMenu.columnSection', { name: column.name }), columnPage, rules([column.id, board.id]), COLUMN_ORDER));
    }
    const boardPage = boardMenuOnMap(state, target.boardIndex, mapped, t, {
      rename: () => setQuestion({ kind: 'renameBoard', boardId: board.id }),
      add: (insertIndex) => setQuestion({ kind: 'addBoard', insertIndex }),
      remove: () => setQuestion({ kind: 'deleteBoard', boardId: board.id }),
    });
    containers.push(containerSection('board', t('storyMap.documentMenu.boardSection', { name: board.name }), boardPage, rules([board.id]), BOARD_ORDER));
    page = documentMenuPage(column?.name ?? board.name, cardPage, containers);
  }

  const close = () => setQuestion(null);
  const boardIndexOf = (boardId: string) => session.getState().boards.findIndex((b) => b.id === boardId);
  const asked = question ? questionView(question) : null;
  function questionView(q: Question) {
    const now = session.getState().boards;
    switch (q.kind) {
      case 'deleteCard':
        return (
          <ConfirmDialog
            title={t('itemCard.deleteCard.title')}
            message={t('itemCard.deleteCard.message')}
            cancelLabel={t('itemCard.deleteCard.cancel')}
            confirmLabel={t('itemCard.deleteCard.confirm')}
            destructive
            confirmOnEnter
            onCancel={close}
            onConfirm={() => {
              const at = findCardPlace(session.getState().boards, q.cardId);
              close();
              if (at) mapped.dispatch({ type: 'DELETE_ITEM', boardIndex: at.boardIndex, columnIndex: at.columnIndex, itemIndex: at.itemIndex });
            }}
          />
        );
      case 'column':
        return (
          <ColumnConfirmDialog
            confirmation={q.confirmation}
            onCancel={close}
            onConfirm={() => {
              // The question names the column; its place is looked up again in case it moved.
              const at = columnPlace(session.getState().boards, q.columnId);
              close();
              if (at) mapped.dispatch(confirmationAction({ ...q.confirmation, boardIndex: at.boardIndex, columnIndex: at.columnIndex }));
            }}
          />
        );
      case 'deleteBoard': {
        const name = now.find((b) => b.id === q.boardId)?.name ?? '';
        return (
          <ConfirmDialog
            title={t('sidePanel.confirmDeleteTitle')}
            message={t('sidePanel.confirmDeleteMessage', { boardName: name })}
            confirmLabel={t('common.delete')}
            cancelLabel={t('common.cancel')}
            destructive
            onCancel={close}
            onConfirm={() => {
              const index = boardIndexOf(q.boardId);
              close();
              if (index >= 0) mapped.dispatch({ type: 'DELETE_BOARD', index });
            }}
          />
        );
      }
      case 'renameColumn': {
        const at = columnPlace(now, q.columnId);
        if (!at) return null;
        return (
          <NameDialog
            title={t('column.rename')}
            initial={renameFieldText(at.column)}
            onCancel={close}
            onCommit={(text) => {
              const place = columnPlace(session.getState().boards, q.columnId);
              close();
              const action = place ? columnRenameAction(place.column, { boardIndex: place.boardIndex, columnIndex: place.columnIndex }, text) : null;
              if (action) mapped.dispatch(action);
            }}
          />
        );
      }
      case 'renameBoard': {
        const current = now.find((b) => b.id === q.boardId);
        if (!current) return null;
        return (
          <NameDialog
            title={t('sidePanel.renameBoard')}
            initial={current.name}
            onCancel={close}
            onCommit={(name) => {
              const index = boardIndexOf(q.boardId);
              close();
              // The window's own session: the rename may ask about the board's media folder.
              if (index >= 0) requestBoardRename(session, index, name);
            }}
          />
        );
      }
      case 'addBoard':
        return (
          <NameDialog
            title={t('common.addBoard')}
            initial=""
            onCancel={close}
            onCommit={(name) => {
              close();
              mapped.dispatch({ type: 'ADD_BOARD', name: name.trim(), insertIndex: Math.min(q.insertIndex, session.getState().boards.length) });
            }}
          />
        );
    }
  }

  return (
    <>
      <button
        ref={button}
        type="button"
        className="tm-button tm-toolbar-menu-trigger"
        data-document-menu=""
        disabled={!target || editing}
        title={editing ? t('storyMap.documentMenu.finishEditing') : target ? t('storyMap.documentMenu.open') : t('storyMap.documentMenu.selectCard')}
        onClick={() => setOpen(true)}
      >
        {t('storyMap.documentMenu.open')}
      </button>
      {page && button.current ? (
        <Menu
          page={page}
          anchor={{ kind: 'element', element: button.current }}
          onClose={() => setOpen(false)}
          search={{ label: t('storyMap.documentMenu.search'), emptyText: t('storyMap.documentMenu.empty') }}
          sectionStateKey={DOCUMENT_MENU_SECTIONS_KEY}
        />
      ) : null}
      {asked}
    </>
  );
}
