// The title row every map panel shares, with its close button.
import type { ReactNode } from 'react';
import { useTranslation } from 'react-i18next';
import { X } from 'lucide-react';

export function PanelHeader({ title, onClose, children }: { title: string; onClose?: () => void; children?: ReactNode }) {
  const { t } = useTranslation();
  return (
    <header className="story-panel-header">
      <h2>{title}</h2>
      {children}
      {onClose ? (
        <button type="button" className="tm-icon-button" aria-label={t('storyPanels.common.close')} title={t('storyPanels.common.close')} onClick={onClose}>
          <X size={14} aria-hidden="true" />
        </button>
      ) : null}
    </header>
  );
}
