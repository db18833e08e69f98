// The map's document menu: the board view's card commands on the selected card, searchable, with
// foldable sections whose state is kept, producing the same document actions as on the board.
import { useRef, useState } from 'react';
import { useTranslation } from 'react-i18next';
import { useStore } from 'zustand';
import { buildCardMenu } from '../../cards/cardMenuModel';
import { runCardCommand, type CardCommandDeps } from '../../cards/runCardCommand';
import { useCardServices } from '../../cards/cardServices';
import { findCardPlace } from '../../cards/useCardDraft';
import type { DocumentSession } from '../../document-state';
import { isApplePlatform } from '../../shortcuts';
import { ConfirmDialog, Menu, type MenuPage } from '../../ui';
import { cardClipboardHasCards } from '../../workspace-commands';
import { pendingIn } from '../arrange/pending';
import type { StoryMapLayout } from '../model/types';
import { mapSession, mirrorPage } from './documentMenu';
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

export function DocumentMenu({ session, layout, selection, onEdit, editing = false }: DocumentMenuProps) {
  const { t } = useTranslation();
  const services = useCardServices();
  const button = useRef<HTMLButtonElement>(null);
  const [open, setOpen] = useState(false);
  const [deleting, setDeleting] = useState<string | null>(null);
  const ids = useStore(selection, (s) => s.ids);
  const boards = useStore(session.store, (s) => s.boards);
  const settings = useStore(session.store, (s) => s.settings);
  const readOnly = useStore(session.store, (s) => s.readOnly || s.fileConflict !== null);
  const cardIds = ids.filter((id) => findCardPlace(boards, id));
  const target = cardIds[0] ?? null;
  const place = target ? findCardPlace(boards, target) : null;
  const refused = () => session.notify(t('storyMap.editor.changed'));
  const mapped = mapSession(session, refused);

  let page: MenuPage | null = null;
  if (open && place && !editing) {
    const board = boards[place.boardIndex]!;
    const column = board.columns[place.columnIndex]!;
    const deps: CardCommandDeps = {
      session: mapped,
      itemId: place.card.id,
      services,
      t,
      notify: (text) => session.notify(text),
      startEdit: () => onEdit(place.card.id),
      askDelete: () => setDeleting(place.card.id),
      selectedIds: () => (cardIds.length > 1 ? cardIds : null),
      touch: false,
    };
    const selected = cardIds.length > 1 ? cardIds.map((id) => findCardPlace(boards, id)!.card) : null;
    const cardPage = buildCardMenu({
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
      selection: selected,
      aiAvailable: false,
      hasInstanceEmbed: false,
      run: (command) => void runCardCommand(command, deps),
    });
    const containers = [column.id, board.id, ...(place.card.groupId ? [place.card.groupId] : [])];
    const mirrored = mirrorPage(cardPage, {
      pending: pendingIn(layout, containers),
      pendingText: t('storyMap.plan.pendingBlocked'),
      orderText: t('storyMap.documentMenu.orderNote'),
    });
    page = { ...mirrored, sections: mirrored.sections.map((s) => ({ ...s, collapsible: true, defaultOpen: true })) };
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
      {deleting ? (
        <ConfirmDialog
          title={t('itemCard.deleteCard.title')}
          message={t('itemCard.deleteCard.message')}
          cancelLabel={t('itemCard.deleteCard.cancel')}
          confirmLabel={t('itemCard.deleteCard.confirm')}
          destructive
          confirmOnEnter
          onCancel={() => setDeleting(null)}
          onConfirm={() => {
            const now = findCardPlace(session.getState().boards, deleting);
            setDeleting(null);
            if (now) mapped.dispatch({ type: 'DELETE_ITEM', boardIndex: now.boardIndex, columnIndex: now.columnIndex, itemIndex: now.itemIndex });
          }}
        />
      ) : null}
    </>
  );
}
