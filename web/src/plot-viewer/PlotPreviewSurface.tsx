// A plot shown large: in the document window's surface, a dialog or the plot window.
import { lazy, Suspense } from 'react';
import { useTranslation } from 'react-i18next';
import type { ThemeVariant } from '../card-content/types';
import { WindowPinButton } from '../windows/WindowPinButton';
import { useMeasured } from './useMeasured';
import './plotViewer.css';

const PlotRenderer = lazy(() => import('./PlotRenderer'));

export type PlotPresentation = 'dialog' | 'surface' | 'window';

const MIN_BODY_PLOT_HEIGHT = 240;

/** The plot follows its body: the body's height less its padding, never below 240. */
export function plotHeightForBody(bodyHeight: number): number {
  return Math.max(MIN_BODY_PLOT_HEIGHT, Math.floor(bodyHeight - 20));
}

const bodyHeightOf = (element: HTMLDivElement) => element.clientHeight;

export interface PlotPreviewSurfaceProps {
  code: string;
  presentation: PlotPresentation;
  themeVariant?: ThemeVariant;
  onClose?: () => void;
}

export function PlotPreviewSurface(props: PlotPreviewSurfaceProps) {
  const { t } = useTranslation();
  const [body, bodyHeight] = useMeasured(bodyHeightOf, 0);
  const theme = props.themeVariant ?? 'light';
  return (
    <section className={`plot-preview plot-preview--${props.presentation}`} aria-label={t('plotViewer.title')}>
      <header className="plot-preview__header">
        <div className="plot-preview__titles">
          <h2 className="plot-preview__title">{t('plotViewer.title')}</h2>
          <p className="plot-preview__subtitle">{t('plotViewer.subtitle')}</p>
        </div>
        {props.presentation === 'window' && <WindowPinButton showLabel={false} paletteCommand />}
        {props.onClose && (
          <button type="button" className="plot-preview__close" onClick={props.onClose}>
            {t('plotViewer.close')}
          </button>
        )}
      </header>
      <div className="plot-preview__body" ref={body}>
        <Suspense fallback={<p className="plot-preview__loading" role="status">{t('plotViewer.rendering')}</p>}>
          <PlotRenderer code={props.code} height={plotHeightForBody(bodyHeight)} interactive
            className={`plot-renderer--${theme}`} />
        </Suspense>
      </div>
    </section>
  );
}
