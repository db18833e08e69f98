// The full PDF viewer: one page at a time, with paging and zoom; in a narrow view the zoom
// controls sit behind "More controls".
import { useEffect, useRef, useState } from 'react';
import { useTranslation } from 'react-i18next';
import { WindowPinButton } from '../windows/WindowPinButton';
import { clampPage, isCompact, pageWidthFor, zoomIn, zoomOut, zoomPercent } from './pdfLayout';
import { PdfPageView } from './PdfPageView';
import { usePdfDocument } from './usePdfDocument';
import './pdfViewer.css';

export interface PdfViewerProps {
  src: string;
  filename: string;
  onClose?: () => void;
  presentation?: 'window' | 'surface';
}

function useContainerWidth(element: React.RefObject<HTMLElement | null>): number {
  const [width, setWidth] = useState(() => element.current?.clientWidth ?? window.innerWidth);
  useEffect(() => {
    const target = element.current;
    if (!target) return;
    const measure = () => setWidth(target.clientWidth || window.innerWidth);
    measure();
    const observer = typeof ResizeObserver !== 'undefined' ? new ResizeObserver(measure) : null;
    observer?.observe(target);
    return () => observer?.disconnect();
  }, [element]);
  return width;
}

export function PdfViewer({ src, filename, onClose, presentation = 'window' }: PdfViewerProps) {
  const { t } = useTranslation();
  const root = useRef<HTMLDivElement>(null);
  const more = useRef<HTMLDivElement>(null);
  const width = useContainerWidth(root);
  const compact = isCompact(width);
  const document_ = usePdfDocument(src);
  const count = document_.kind === 'ready' ? document_.pages : 0;
  const [page, setPage] = useState(1);
  const [zoom, setZoom] = useState(1);
  const [moreOpen, setMoreOpen] = useState(false);

  useEffect(() => {
    if (count > 0) setPage((current) => clampPage(current, count));
  }, [count]);

  useEffect(() => {
    if (!moreOpen) return;
    const press = (event: PointerEvent) => {
      if (!more.current?.contains(event.target as Node)) setMoreOpen(false);
    };
    const key = (event: KeyboardEvent) => {
      if (event.key !== 'Escape') return;
      event.stopPropagation();
      setMoreOpen(false);
    };
    document.addEventListener('pointerdown', press, true);
    window.addEventListener('keydown', key, true);
    return () => {
      document.removeEventListener('pointerdown', press, true);
      window.removeEventListener('keydown', key, true);
    };
  }, [moreOpen]);

  const zoomControls = (
    <>
      <button type="button" onClick={() => setZoom(zoomOut)}>{t('pdfViewer.zoomOut')}</button>
      <span className="pdf-viewer__zoom">{t('pdfViewer.zoomLevel', { percent: zoomPercent(zoom) })}</span>
      <button type="button" onClick={() => setZoom(zoomIn)}>{t('pdfViewer.zoomIn')}</button>
      <button type="button" onClick={() => setZoom(1)}>{t('pdfViewer.reset')}</button>
    </>
  );

  return (
    <div ref={root} className={`pdf-viewer pdf-viewer--${presentation}`}>
      <header className="pdf-viewer__toolbar">
        <h2 className="pdf-viewer__name">{filename}</h2>
        <span className="pdf-viewer__status" aria-live="polite">
          {count > 0 ? t('pdfViewer.pageOf', { page, pages: count }) : t('pdfViewer.loading')}
        </span>
        <button type="button" disabled={page <= 1} onClick={() => setPage((p) => Math.max(1, p - 1))}>{t('pdfViewer.previous')}</button>
        <button type="button" disabled={page >= count} onClick={() => setPage((p) => Math.min(count, p + 1))}>{t('pdfViewer.next')}</button>
        {compact ? (
          <div ref={more} className="pdf-viewer__more">
            <button type="button" aria-haspopup="menu" aria-expanded={moreOpen} onClick={() => setMoreOpen((o) => !o)}>{t('pdfViewer.moreControls')}</button>
            {moreOpen && <div role="menu" className="pdf-viewer__more-menu">{zoomControls}</div>}
          </div>
        ) : (
          zoomControls
        )}
        {onClose && <button type="button" onClick={onClose}>{t('pdfViewer.close')}</button>}
        {presentation === 'window' && <WindowPinButton showLabel={false} paletteCommand />}
      </header>
      <div className="pdf-viewer__body">
        {document_.kind === 'loading' && <p className="pdf-viewer__note">{t('pdfViewer.loading')}</p>}
        {document_.kind === 'failed' && <p className="pdf-viewer__note" role="alert">{t('pdfViewer.failed')}</p>}
        {document_.kind === 'ready' && <PdfPageView doc={document_.doc} page={clampPage(page, count)} width={pageWidthFor(width) * zoom} />}
      </div>
    </div>
  );
}
