// The plot window: one plot of a card, panned and zoomed in a window of its own.
import { useEffect } from 'react';
import { useTranslation } from 'react-i18next';
import { setWindowTitle } from '../bridge/windows';
import type { ThemeVariant } from '../card-content/types';
import { PlotPreviewSurface } from '../plot-viewer/PlotPreviewSurface';
import { useViewerWindow } from '../viewer-window/useViewerWindow';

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

  useEffect(() => {
    document.documentElement.classList.toggle('dark', theme === 'dark');
    document.title = title;
    void setWindowTitle(title).catch(() => undefined);
  }, [theme, title]);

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
