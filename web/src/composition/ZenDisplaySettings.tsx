// The display settings of the column in composition: the view-options menu acting on the board's
// Zen display, whose choices lie over the document's and can be reset to them.
import { useTranslation } from 'react-i18next';
import type { CardSyntax } from '../document';
import { FloatingPanel, FloatingPanelTitle } from '../ui';
import type { ColumnDisplay } from '../view-options/columnDisplay';
import { ViewOptionsMenu } from '../view-options';
import type { ZenDisplay } from './zenDisplay';

export interface ZenDisplaySettingsProps {
  zen: ZenDisplay;
  shown: ColumnDisplay;
  /** The format the column's cards have without the Zen display's. */
  inheritedSyntax: CardSyntax;
  onChange: (change: Partial<ZenDisplay>) => void;
  onClose: () => void;
}

export function ZenDisplaySettings({ zen, shown, inheritedSyntax, onChange, onClose }: ZenDisplaySettingsProps) {
  const { t } = useTranslation();
  return (
    <FloatingPanel onClose={onClose} className="composition-display-settings" aria-label={t('composition.controls.displaySettings')}>
      <header className="composition-display-settings-header">
        <FloatingPanelTitle asChild>
          <h2>{t('composition.controls.displaySettings')}</h2>
        </FloatingPanelTitle>
        <button type="button" onClick={onClose}>{t('composition.close')}</button>
      </header>
      <ViewOptionsMenu
        scope="column"
        cardViewOptions={shown.cards}
        onCardViewUpdate={(options) => onChange({ cards: { ...zen.cards, ...options } })}
        cardViewOverriddenKeys={Object.keys(zen.cards)}
        readViewOptions={shown.read}
        onReadViewUpdate={(options) => onChange({ read: { ...zen.read, ...options } })}
        readViewOverriddenKeys={Object.keys(zen.read)}
        onResetColumn={(tab) => onChange(tab === 'board' ? { cards: {} } : { read: {} })}
        defaultSyntax={zen.defaultSyntax ?? null}
        inheritedSyntax={inheritedSyntax}
        onDefaultSyntaxChange={(syntax) => onChange({ defaultSyntax: syntax ?? undefined })}
      />
    </FloatingPanel>
  );
}
