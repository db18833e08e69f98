// The session-save dialog: a description and a file name; Ctrl+Enter saves.
import { useState } from 'react';
import { useTranslation } from 'react-i18next';
import { Dialog } from '../ui';
import { DEFAULT_SESSION_FILE_NAME } from './types';
import type { SaveVariant } from './saving';

export interface SessionSaveDialogProps {
  variant: SaveVariant;
  initialDescription: string;
  initialName: string;
  onSave: (description: string, name: string) => Promise<boolean>;
  onClose: () => void;
}

export function SessionSaveDialog(props: SessionSaveDialogProps) {
  const { t } = useTranslation();
  const [description, setDescription] = useState(props.initialDescription);
  const [name, setName] = useState(props.initialName);
  const [saving, setSaving] = useState(false);
  const save = async () => {
    if (saving) return;
    setSaving(true);
    try {
      if (await props.onSave(description, name)) props.onClose();
    } finally {
      setSaving(false);
    }
  };
  return (
    <Dialog
      title={t(props.variant === 'workspace' ? 'session.saveWorkspaceTitle' : 'session.saveTitle')}
      className="session-save-dialog"
      onClose={() => !saving && props.onClose()}
      closeOnBackdrop
      escapeFromFields
      footer={
        <>
          <button type="button" className="tm-button" disabled={saving} onClick={props.onClose}>
            {t('common.cancel')}
          </button>
          <button type="button" className="tm-button tm-button-primary" disabled={saving} onClick={() => void save()}>
            {saving ? t('session.saving') : t('common.save')}
          </button>
        </>
      }
    >
      <div
        className="session-save-fields"
        onKeyDown={(event) => {
          if (event.key === 'Enter' && (event.ctrlKey || event.metaKey)) {
            event.preventDefault();
            void save();
          }
        }}
      >
        <label className="tm-field">
          <span>{t('session.descriptionLabel')}</span>
          <textarea
            data-initial-focus=""
            name="session-description"
            rows={3}
            value={description}
            placeholder={t('session.descriptionPlaceholder')}
            onChange={(e) => setDescription(e.target.value)}
          />
        </label>
        <label className="tm-field">
          <span>{t('session.filenameLabel')}</span>
          <input
            type="text"
            name="session-file-name"
            value={name}
            placeholder={DEFAULT_SESSION_FILE_NAME}
            onChange={(e) => setName(e.target.value)}
          />
        </label>
      </div>
    </Dialog>
  );
}
