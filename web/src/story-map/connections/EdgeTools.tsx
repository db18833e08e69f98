// The tools of the one selected connection, above the canvas.
import { Eye, PenLine, Unlink } from 'lucide-react';
import { useTranslation } from 'react-i18next';

export interface EdgeToolsProps {
  editable: boolean;
  removable: boolean;
  onCaption(): void;
  onDisconnect(): void;
  onReveal(): void;
}

export function EdgeTools(props: EdgeToolsProps) {
  const { t } = useTranslation();
  return (
    <div className="story-edge-tools" role="toolbar" aria-label={t('storyTools.connect.edgeTools')} data-edge-tools="">
      <button type="button" className="tm-button" disabled={!props.editable} onClick={props.onCaption}>
        <PenLine size={14} aria-hidden="true" /> {t('storyTools.connect.editCaption')}
      </button>
      <button type="button" className="tm-button" disabled={!props.editable || !props.removable} onClick={props.onDisconnect}>
        <Unlink size={14} aria-hidden="true" /> {t('storyTools.connect.disconnect')}
      </button>
      <button type="button" className="tm-button" onClick={props.onReveal}>
        <Eye size={14} aria-hidden="true" /> {t('storyTools.connect.reveal')}
      </button>
    </div>
  );
}
