// The active board's name above the board: a focusable heading that renames in place (click or
// F2) and opens the board menu on a right click.
import { useState } from 'react';
import { useTranslation } from 'react-i18next';
import { dispatchBoard, editingLocked } from '../board/boardDispatch';
import type { DocumentSession, DocumentWindowState } from '../document-state';
import { ConfirmDialog, Menu, type MenuAnchor } from '../ui';
import { BOARD_PANEL_ADD_REQUEST, duplicateBoard, moveBoard, pasteColumnInto, setBoardCountMode, setBoardIncluded } from './boardActions';
import { boardMenuPage } from './boardMenu';
import { requestBoardRename } from './boardRename';
import { NameField } from './NameField';

export interface BoardTitleProps {
  state: DocumentWindowState;
  session: DocumentSession;
}

export function BoardTitle({ state, session }: BoardTitleProps) {
  const { t } = useTranslation();
  const [renaming, setRenaming] = useState(false);
  const [menu, setMenu] = useState<MenuAnchor | null>(null);
  const [deleting, setDeleting] = useState(false);
  const index = state.activeBoard;
  const board = state.boards[index];
  if (!board) return null;
  const locked = editingLocked(state);
  const focusTitle = () => requestAnimationFrame(() => document.querySelector<HTMLElement>('[data-board-title]')?.focus());
  const addInPanel = (below: boolean) => {
    dispatchBoard(session, { type: 'SET_ACTIVE_PANEL', panel: 'boards' });
    window.dispatchEvent(new CustomEvent(BOARD_PANEL_ADD_REQUEST, { detail: { insertIndex: below ? index + 1 : index } }));
  };

  if (renaming)
    return (
      <NameField
        owner="board-title"
        className="board-title-field"
        initial={board.name}
        label={t('sidePanel.renameBoard')}
        onCommit={(value) => {
          setRenaming(false);
          requestBoardRename(session, index, value);
          focusTitle();
        }}
        onCancel={() => {
          setRenaming(false);
          focusTitle();
        }}
      />
    );
  return (
    <>
      <h2
        className="board-title"
        data-board-title=""
        tabIndex={0}
        onClick={() => !locked && setRenaming(true)}
        onKeyDown={(event) => {
          if (event.key === 'F2' && !locked) {
            event.preventDefault();
            setRenaming(true);
          }
        }}
        onFocus={() => {
          if (session.getState().activePanel !== 'main') dispatchBoard(session, { type: 'SET_ACTIVE_PANEL', panel: 'main' });
        }}
        onContextMenu={(event) => {
          event.preventDefault();
          setMenu({ kind: 'point', x: event.clientX, y: event.clientY });
        }}
      >
        {board.name}
      </h2>
      {menu ? (
        <Menu
          page={boardMenuPage(state, index, (k, v) => t(k, v), {
            rename: () => setRenaming(true),
            pasteColumn: () => void pasteColumnInto(session, index),
            duplicate: (below) => duplicateBoard(session, index, below),
            add: addInPanel,
            move: (down) => void moveBoard(session, index, down),
            setIncluded: (field, value) => setBoardIncluded(session, index, field, value),
            setCountMode: (mode) => setBoardCountMode(session, index, mode),
            remove: () => setDeleting(true),
          })}
          anchor={menu}
          placement="bottom-start"
          movable
          size={{ width: 352, height: 560 }}
          onClose={() => setMenu(null)}
        />
      ) : null}
      {deleting ? (
        <ConfirmDialog
          title={t('sidePanel.confirmDeleteTitle')}
          message={t('sidePanel.confirmDeleteMessage', { boardName: board.name })}
          confirmLabel={t('common.delete')}
          cancelLabel={t('common.cancel')}
          destructive
          onConfirm={() => {
            setDeleting(false);
            dispatchBoard(session, { type: 'DELETE_BOARD', index });
          }}
          onCancel={() => {
            setDeleting(false);
            focusTitle();
          }}
        />
      ) : null}
    </>
  );
}
