// The diagram window: one Mermaid diagram of a card in a window of its own.
import { useTranslation } from 'react-i18next';
import type { ThemeVariant } from '../card-content/types';
import { MermaidViewerShell } from '../mermaid-viewer/MermaidViewerShell';
import { useViewerWindow } from '../viewer-window/useViewerWindow';
import { useWindowChrome } from '../viewer-window/useWindowChrome';

export interface MermaidPayload extends Record<string, unknown> {
  code: string;
  themeVariant: ThemeVariant;
}

export function readMermaidPayload(value: Record<string, unknown>): MermaidPayload | null {
  if (typeof value.code !== 'string') return null;
  return { ...value, code: value.code, themeVariant: value.themeVariant === 'dark' ? 'dark' : 'light' };
}

export default function MermaidApp() {
  const { t } = useTranslation();
  const title = t('window.roles.mermaid');
  const { payload, close } = useViewerWindow('mermaid', readMermaidPayload, () => title);
  const theme = payload?.themeVariant ?? 'light';

  useWindowChrome(theme, title);

  if (!payload) {
    return (
      <main className="viewer-window-empty">
        <p>{t('mermaidViewer.noDiagram')}</p>
      </main>
    );
  }
  return (
    <MermaidViewerShell code={payload.code} themeVariant={theme} title={title} subtitle={t('mermaidViewer.windowSubtitle')}
      presentation="window" panZoom={{ showControls: false, showZoomLevelIndicator: false }} onClose={close} />
  );
}
