// Composition inside the workspace window: the window's own document, so every edit is the
// board's at once and saving stays the window's.
import { useMemo } from 'react';
import { useTranslation } from 'react-i18next';
import { useDocumentSession } from '../document-state';
import { CompositionSurface } from './CompositionSurface';
import { readCompositionTarget } from './target';
import { useZenNavigation } from './useZenNavigation';

export function CompositionSurfaceHost({ target: raw, onClose }: { target: unknown; onClose: () => void }) {
  const { t } = useTranslation();
  const session = useDocumentSession();
  const target = useMemo(() => readCompositionTarget(raw), [raw]);
  const { zen, place } = useZenNavigation(session, target);
  if (!target || (!place && !target.workspace)) {
    return (
      <div className="composition-not-found">
        <h2>{t('composition.notFoundTitle')}</h2>
        <p>{t('composition.notFoundMessage')}</p>
        <button type="button" onClick={onClose}>{t('composition.close')}</button>
      </div>
    );
  }
  return <CompositionSurface boardIndex={place?.boardIndex ?? -1} columnIndex={place?.columnIndex ?? -1} presentation="surface" zen={zen} onExit={onClose} />;
}
