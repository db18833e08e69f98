// The question a failed backup leaves: keep the file as it is, save elsewhere, or overwrite it
// without a backup.
import { useStore } from 'zustand';
import { useTranslation } from 'react-i18next';
import { DialogDescription, DialogTitle, ModalSurface } from '../ui';
import type { DocumentSession } from './documentSession';
import { chooseBackupFailureAction, type BackupFailureChoice } from './saveChoices';

export function BackupFailedPrompt({ session }: { session: DocumentSession }) {
  const { t } = useTranslation();
  const prompt = useStore(session.promptStore, (s) => s.prompt);
  if (!prompt) return null;
  const choose = (choice: BackupFailureChoice) => void chooseBackupFailureAction(session, choice);
  // Escape keeps the file as it is, the safe answer.
  return (
    <ModalSurface role="alertdialog" className="backup-failed-prompt" onClose={() => prompt.busy || choose('cancel')}>
      <DialogTitle id="backup-failed-title">{t('app.backupFailed.title')}</DialogTitle>
      <DialogDescription asChild id="backup-failed-message">
        <div>
          <p>{t('app.backupFailed.message')}</p>
          <p>{prompt.message}</p>
        </div>
      </DialogDescription>
      <div className="backup-failed-prompt-actions">
        <button type="button" disabled={prompt.busy} onClick={() => choose('cancel')}>
          {t('app.backupFailed.cancel')}
        </button>
        <button type="button" disabled={prompt.busy} onClick={() => choose('saveCopy')}>
          {t('app.backupFailed.saveCopy')}
        </button>
        <button type="button" className="primary" data-initial-focus="" disabled={prompt.busy} onClick={() => choose('saveAnyway')}>
          {t('app.backupFailed.saveAnyway')}
        </button>
      </div>
    </ModalSurface>
  );
}
