// The plot window: one plot of a card, panned and zoomed in a window of its own.
import { useTranslation } from 'react-i18next';
import type { ThemeVariant } from '../card-content/types';
import { PlotPreviewSurface } from '../plot-viewer/PlotPreviewSurface';
import { useViewerWindow } from '../viewer-window/useViewerWindow';
import { useWindowChrome } from '../viewer-window/useWindowChrome';

export interface PlotPayload extends Record<string, unknown> {
  code: string;
  themeVariant: ThemeVariant;
}

export function readPlotPayload(value: Record<string, unknown>): PlotPayload | null {
  if (typeof value.code !== 'string') return null;
  return { ...value, code: value.code, themeVariant: value.themeVariant === 'dark' ? 'dark' : 'light' };
}

export default function PlotApp() {
  const { t } = useTranslation();
  const title = t('plotViewer.title');
  const { payload, close } = useViewerWindow('plot', readPlotPayload, () => title);
  const theme = payload?.themeVariant ?? 'light';

  useWindowChrome(theme, title);

  if (!payload) {
    return (
      <main className="viewer-window-empty">
        <p>{t('plotViewer.noPlot')}</p>
      </main>
    );
  }
  return (
    <main className="plot-window">
      <PlotPreviewSurface code={payload.code} presentation="window" themeVariant={theme} onClose={close} />
    </main>
  );
}
