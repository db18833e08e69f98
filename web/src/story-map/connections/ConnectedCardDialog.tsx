// "Create connected card": the type and title of the card a connection dropped on empty canvas
// leads to. A refusal stays in the dialog so the writer can change the title and try again.
import { useState } from 'react';
import { useTranslation } from 'react-i18next';
import { Dialog } from '../../ui';

export const CONNECTED_TYPES = ['scene', 'choice', 'ending'] as const;
export type ConnectedType = (typeof CONNECTED_TYPES)[number];

export interface ConnectedCardDialogProps {
  /** The source is an ending, which a continuation turns into a scene. */
  fromEnding: boolean;
  /** Answers the refusal's text, or null when the card was created. */
  onCreate(type: ConnectedType, title: string): string | null;
  onClose(): void;
}

export function ConnectedCardDialog(props: ConnectedCardDialogProps) {
  const { t } = useTranslation();
  const [type, setType] = useState<ConnectedType>('scene');
  const [title, setTitle] = useState('');
  const [error, setError] = useState<string | null>(null);
  const create = () => {
    const refusal = props.onCreate(type, title);
    if (refusal === null) props.onClose();
    else setError(refusal);
  };
  return (
    <Dialog
      title={t('storyTools.connect.createTitle')}
      description={props.fromEnding ? t('storyTools.connect.endingNote') : undefined}
      className="story-connected-card-dialog"
      onClose={props.onClose}
      onEnter={create}
      footer={
        <>
          <button type="button" className="tm-button" onClick={props.onClose}>
            {t('common.cancel')}
          </button>
          <button type="button" className="tm-button tm-button-primary" data-connected-card-create="" onClick={create}>
            {t('storyTools.connect.create')}
          </button>
        </>
      }
    >
      <label className="tm-dialog-field">
        {t('storyTools.connect.typeLabel')}{' '}
        <select value={type} onChange={(e) => setType(e.target.value as ConnectedType)}>
          {CONNECTED_TYPES.map((value) => (
            <option key={value} value={value}>
              {t(`storyTools.connect.types.${value}`)}
            </option>
          ))}
        </select>
      </label>
      <label className="tm-dialog-field">
        {t('storyTools.connect.titleLabel')}{' '}
        <input
          type="text"
          value={title}
          data-initial-focus=""
          onChange={(e) => setTitle(e.target.value)}
          onKeyDown={(e) => {
            if (e.key !== 'Enter') return;
            e.preventDefault();
            create();
          }}
        />
      </label>
      {error ? (
        <p role="alert" className="tm-dialog-error">
          {error}
        </p>
      ) : null}
    </Dialog>
  );
}
