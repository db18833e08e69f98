// The PDF window: one PDF of a card, paged and zoomed in a window of its own.
import { useEffect } from 'react';
import { useTranslation } from 'react-i18next';
import { PdfViewer } from '../pdf-viewer/PdfViewer';
import { useViewerWindow } from '../viewer-window/useViewerWindow';
import { useWindowChrome } from '../viewer-window/useWindowChrome';

export interface PdfPayload extends Record<string, unknown> {
  src: string;
  filename: string;
  themeVariant: 'light' | 'dark';
}

export function readPdfPayload(value: Record<string, unknown>): PdfPayload | null {
  if (typeof value.src !== 'string' || value.src === '') return null;
  const filename = typeof value.filename === 'string' ? value.filename : '';
  return { ...value, src: value.src, filename, themeVariant: value.themeVariant === 'dark' ? 'dark' : 'light' };
}

export default function PdfApp() {
  const { t } = useTranslation();
  const titleOf = (payload: PdfPayload | null) =>
    payload?.filename ? t('window.titles.pdfFile', { filename: payload.filename }) : t('window.roles.pdf');
  const { payload, close } = useViewerWindow('pdf', readPdfPayload, titleOf);
  const title = titleOf(payload);
  const theme = payload?.themeVariant ?? 'light';

  useWindowChrome(theme, title);

  useEffect(() => {
    const onKey = (event: KeyboardEvent) => {
      if (event.key === 'Escape' && !event.defaultPrevented) close();
    };
    window.addEventListener('keydown', onKey);
    return () => window.removeEventListener('keydown', onKey);
  }, [close]);

  if (!payload) {
    return (
      <main className="viewer-window-empty">
        <p>{t('pdfViewer.noPdf')}</p>
      </main>
    );
  }
  return <PdfViewer key={payload.src} src={payload.src} filename={payload.filename} onClose={close} presentation="window" />;
}
