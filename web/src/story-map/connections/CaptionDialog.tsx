// "Map caption": a name for a connection drawn on the map only; blank keeps the automatic one.
import { useState } from 'react';
import { useTranslation } from 'react-i18next';
import { Dialog } from '../../ui';

export interface CaptionDialogProps {
  /** The writer's caption, if the connection has one. */
  custom: string | undefined;
  automatic: string;
  /** Answers the refusal's text, or null when the caption was stored. */
  onSave(text: string): string | null;
  onClose(): void;
}

export function CaptionDialog(props: CaptionDialogProps) {
  const { t } = useTranslation();
  const [text, setText] = useState(props.custom ?? '');
  const [error, setError] = useState<string | null>(null);
  const save = (value: string) => {
    const refusal = props.onSave(value);
    if (refusal === null) props.onClose();
    else setError(refusal);
  };
  return (
    <Dialog
      title={t('storyTools.connect.captionTitle')}
      description={t('storyTools.connect.captionHelp')}
      onClose={props.onClose}
      footer={
        <>
          <button type="button" className="tm-button" disabled={props.custom === undefined} onClick={() => save('')}>
            {t('storyTools.connect.captionReset')}
          </button>
          <button type="button" className="tm-button" onClick={props.onClose}>
            {t('common.cancel')}
          </button>
          <button type="button" className="tm-button tm-button-primary" onClick={() => save(text)}>
            {t('common.save')}
          </button>
        </>
      }
    >
      <input
        type="text"
        aria-label={t('storyTools.connect.captionTitle')}
        value={text}
        placeholder={props.automatic}
        data-initial-focus=""
        onChange={(e) => setText(e.target.value)}
        onKeyDown={(e) => {
          if (e.key !== 'Enter') return;
          e.preventDefault();
          save(text);
        }}
      />
      {error ? (
        <p role="alert" className="tm-dialog-error">
          {error}
        </p>
      ) : null}
    </Dialog>
  );
}
