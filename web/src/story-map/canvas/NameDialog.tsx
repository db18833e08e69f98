// Asks for a name on the map, where columns and boards have no field of their own to type it in.
import { useState } from 'react';
import { useTranslation } from 'react-i18next';
import { Dialog } from '../../ui';

export interface NameDialogProps {
  title: string;
  initial: string;
  /** A blank name changes nothing: the dialog then closes as on cancel. */
  onCommit(name: string): void;
  onCancel(): void;
}

export function NameDialog({ title, initial, onCommit, onCancel }: NameDialogProps) {
  const { t } = useTranslation();
  const [value, setValue] = useState(initial);
  const commit = () => (value.trim() === '' ? onCancel() : onCommit(value));
  return (
    <Dialog
      title={title}
      onClose={onCancel}
      escapeFromFields
      className="story-map-name-dialog"
      footer={
        <>
          <button type="button" className="tm-button" onClick={onCancel}>
            {t('common.cancel')}
          </button>
          <button type="button" className="tm-button tm-button-primary" onClick={commit}>
            {t('storyMap.documentMenu.nameConfirm')}
          </button>
        </>
      }
    >
      <form
        onSubmit={(e) => {
          e.preventDefault();
          commit();
        }}
      >
        <input
          className="story-map-name-field"
          aria-label={title}
          data-initial-focus=""
          value={value}
          onFocus={(e) => e.currentTarget.select()}
          onChange={(e) => setValue(e.target.value)}
        />
      </form>
    </Dialog>
  );
}
