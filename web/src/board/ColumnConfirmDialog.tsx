// The questions columns ask before destructive steps: deleting a column, archiving the visible
// Done cards and deleting the visible archived cards.
import { useRef, type KeyboardEvent } from 'react';
import { useTranslation } from 'react-i18next';
import { Dialog } from '../ui';
import type { ColumnConfirmation } from './model/columnCommands';

const TEXTS: Record<ColumnConfirmation['kind'], { title: string; message: string; confirm: string; undo: boolean; accent?: boolean }> = {
  'clear-visible-archive': {
    title: 'columnsContainer.confirm.deleteArchivedTitle',
    message: 'columnsContainer.confirm.deleteArchivedMessage',
    confirm: 'common.delete',
    undo: true,
  },
  'archive-visible-done': {
    title: 'columnsContainer.confirm.archiveDoneTitle',
    message: 'columnsContainer.confirm.archiveDoneMessage',
    confirm: 'columnsContainer.confirm.archiveDoneConfirm',
    undo: true,
    accent: true,
  },
  'delete-column': {
    title: 'columnsContainer.confirm.deleteColumnTitle',
    message: 'columnsContainer.confirm.deleteColumnMessage',
    confirm: 'common.deleteColumn',
    undo: true,
  },
  'delete-empty-column': {
    title: 'columnsContainer.confirm.deleteEmptyColumnTitle',
    message: 'columnsContainer.confirm.deleteEmptyColumnMessage',
    confirm: 'common.deleteColumn',
    undo: false,
  },
};

export interface ColumnConfirmDialogProps {
  confirmation: ColumnConfirmation;
  onConfirm: () => void;
  onCancel: () => void;
}

export function ColumnConfirmDialog({ confirmation, onConfirm, onCancel }: ColumnConfirmDialogProps) {
  const { t } = useTranslation();
  const cancelRef = useRef<HTMLButtonElement>(null);
  const confirmRef = useRef<HTMLButtonElement>(null);
  const texts = TEXTS[confirmation.kind];
  const values = { count: confirmation.count, columnName: confirmation.columnName };
  const onKeyDown = (event: KeyboardEvent) => {
    if (event.key === 'ArrowLeft' || event.key === 'ArrowUp') {
      event.preventDefault();
      cancelRef.current?.focus();
    } else if (event.key === 'ArrowRight' || event.key === 'ArrowDown') {
      event.preventDefault();
      confirmRef.current?.focus();
    }
  };
  return (
    <Dialog
      role="alertdialog"
      className="column-confirm-dialog"
      title={t(texts.title)}
      description={t(texts.message, values)}
      onClose={onCancel}
      closeOnBackdrop
      escapeFromFields
      footer={
        <div className="column-confirm-actions" onKeyDown={onKeyDown}>
          <button ref={cancelRef} type="button" className="tm-button" data-initial-focus="" onClick={onCancel}>
            {t('common.cancel')}
          </button>
          <button
            ref={confirmRef}
            type="button"
            className={texts.accent ? 'tm-button tm-button-primary' : 'tm-button tm-button-destructive'}
            onClick={onConfirm}
          >
            {t(texts.confirm)}
          </button>
        </div>
      }
    >
      {texts.undo ? <p className="column-confirm-undo">{t('columnsContainer.confirm.undoHint')}</p> : null}
    </Dialog>
  );
}
