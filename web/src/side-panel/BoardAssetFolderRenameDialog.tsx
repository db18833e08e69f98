// The question a board rename asks when the board's media folder would keep its old name.
import { useTranslation } from 'react-i18next';
import { useStore } from 'zustand';
import { boardFolderName } from '../card-content/folderNames';
import { Dialog } from '../ui';
import {
  boardRenameStore,
  cancelBoardRename,
  keepBoardFolderManual,
  renameBoardFolder,
  type BoardRenameHost,
} from './boardRename';

export function BoardAssetFolderRenameDialog({ session }: { session: BoardRenameHost }) {
  const { t } = useTranslation();
  const { pending, busy, error } = useStore(boardRenameStore(session));
  if (!pending) return null;
  return (
    <Dialog
      role="alertdialog"
      className="board-folder-rename-dialog"
      title={t('media.boardFolder.title')}
      description={t('media.boardFolder.message', { oldName: pending.oldName, newName: pending.newName })}
      onClose={() => busy || cancelBoardRename(session)}
      footer={
        <>
          <button type="button" className="tm-button" disabled={busy} onClick={() => cancelBoardRename(session)}>
            {t('common.cancel')}
          </button>
          <button type="button" className="tm-button" disabled={busy} onClick={() => keepBoardFolderManual(session)}>
            {t('media.boardFolder.keepManual')}
          </button>
          <button
            type="button"
            className="tm-button tm-button-primary"
            data-initial-focus=""
            disabled={busy}
            onClick={() => void renameBoardFolder(session)}
          >
            {busy ? t('media.boardFolder.renaming') : t('media.boardFolder.renameFolder')}
          </button>
        </>
      }
    >
      <dl className="board-folder-rename-names" style={{ fontFamily: 'var(--font-mono, monospace)' }}>
        <dt>{t('media.boardFolder.oldFolder')}</dt>
        <dd data-folder="old">{boardFolderName(pending.oldName)}</dd>
        <dt>{t('media.boardFolder.newFolder')}</dt>
        <dd data-folder="new">{boardFolderName(pending.newName)}</dd>
      </dl>
      {error ? (
        <p role="alert" className="board-folder-rename-error">
          {error}
        </p>
      ) : null}
    </Dialog>
  );
}
