// The way home: what it asks first about drafts, unsaved changes and conflicts, and the walk home.
import { useTranslation } from 'react-i18next';
import type { DocumentSession } from '../document-state';
import { Dialog } from '../ui';
import { goHome, saveReadOnlyCopyAndOpen } from './headerFlows';
import type { HomeQuestion } from './homeDecision';

export interface HomeDialogProps {
  question: Exclude<HomeQuestion, null>;
  session: DocumentSession;
  onClose: () => void;
  /** The draft question was answered: the window's other unsaved work is asked about next. */
  onPastDraft: () => void;
}

export function HomeDialog({ question, session, onClose, onPastDraft }: HomeDialogProps) {
  const { t } = useTranslation();
  const go = (save: boolean) => {
    onClose();
    void goHome(session, save);
  };
  const texts: Record<HomeDialogProps['question'], [string, string]> = {
    draft: ['header.returnHomeDialog.draftTitle', 'header.returnHomeDialog.draftDescription'],
    readOnlyDirty: ['header.returnHomeDialog.readOnlyDirtyTitle', 'header.returnHomeDialog.readOnlyDirtyDescription'],
    dirty: ['app.confirm.closeTitle', 'app.confirm.saveBeforeClose'],
    conflict: ['header.returnHomeDialog.conflictTitle', 'header.returnHomeDialog.conflictDescription'],
  };
  const [title, message] = texts[question];
  const cancel = (
    <button type="button" className="tm-button" data-initial-focus="" onClick={onClose}>
      {t('common.cancel')}
    </button>
  );
  let actions;
  if (question === 'draft' || question === 'conflict') {
    actions = (
      <>
        {cancel}
        <button type="button" className="tm-button tm-button-destructive" onClick={() => (question === 'draft' ? onPastDraft() : go(false))}>
          {t('header.returnHomeDialog.goHome')}
        </button>
      </>
    );
  } else {
    actions = (
      <>
        {cancel}
        <button type="button" className="tm-button" onClick={() => go(false)}>
          {t('common.dontSave')}
        </button>
        <button
          type="button"
          className="tm-button tm-button-primary"
          onClick={() => {
            onClose();
            if (question === 'readOnlyDirty') void saveReadOnlyCopyAndOpen(session);
            else void goHome(session, true);
          }}
        >
          {t(question === 'readOnlyDirty' ? 'header.readOnlyBanner.saveAsCopy' : 'app.confirm.saveAndClose')}
        </button>
      </>
    );
  }
  return <Dialog role="alertdialog" title={t(title)} description={t(message)} onClose={onClose} footer={actions} />;
}
