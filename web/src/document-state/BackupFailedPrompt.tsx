// The question a failed backup leaves: keep the file as it is, save elsewhere, or overwrite it
// without a backup.
import { useStore } from 'zustand';
import { useTranslation } from 'react-i18next';
import type { DocumentSession } from './documentSession';
import { chooseBackupFailureAction, type BackupFailureChoice } from './saveChoices';

export function BackupFailedPrompt({ session }: { session: DocumentSession }) {
  const { t } = useTranslation();
  const prompt = useStore(session.promptStore, (s) => s.prompt);
  if (!prompt) return null;
  const choose = (choice: BackupFailureChoice) => void chooseBackupFailureAction(session, choice);
  return (
    <div
      role="alertdialog"
      aria-modal="true"
      aria-labelledby="backup-failed-title"
      aria-describedby="backup-failed-message"
      className="backup-failed-prompt"
    >
      <h2 id="backup-failed-title">{t('app.backupFailed.title')}</h2>
      <div id="backup-failed-message">
        <p>{t('app.backupFailed.message')}</p>
        <p>{prompt.message}</p>
      </div>
      <div className="backup-failed-prompt-actions">
        <button type="button" disabled={prompt.busy} onClick={() => choose('cancel')}>
          {t('app.backupFailed.cancel')}
        </button>
        <button type="button" disabled={prompt.busy} onClick={() => choose('saveCopy')}>
          {t('app.backupFailed.saveCopy')}
        </button>
        <button type="button" className="primary" autoFocus disabled={prompt.busy} onClick={() => choose('saveAnyway')}>
          {t('app.backupFailed.saveAnyway')}
        </button>
      </div>
    </div>
  );
}
