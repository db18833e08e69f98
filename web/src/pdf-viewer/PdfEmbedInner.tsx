// The PDF inside a card: a page at a time at 500 pixels, paging only when there is more than one.
import { useEffect, useRef, useState } from 'react';
import { useTranslation } from 'react-i18next';
import { clampPage } from './pdfLayout';
import { PdfPageView, type PageState } from './PdfPageView';
import { usePdfDocument } from './usePdfDocument';

export const INLINE_PAGE_WIDTH = 500;

export interface PdfEmbedInnerProps {
  src: string;
  filename: string;
  /** Opens the full viewer from the file name. */
  onOpen?: () => void;
  onUnserved?: () => void;
  onState?: (state: PageState) => void;
}

export function PdfEmbedInner({ src, filename, onOpen, onUnserved, onState }: PdfEmbedInnerProps) {
  const { t } = useTranslation();
  const pdf = usePdfDocument(src, onUnserved);
  const count = pdf.kind === 'ready' ? pdf.pages : 1;
  const [page, setPage] = useState(1);
  const shown = clampPage(page, count);
  const area = useRef<HTMLDivElement>(null);
  // A card narrower than the page gets a narrower page rather than a sideways scroll.
  const [width, setWidth] = useState(INLINE_PAGE_WIDTH);
  // Followed as the card settles: a column may still be taking its width when the page loads.
  useEffect(() => {
    const element = area.current;
    if (!element) return;
    const measure = () => {
      const measured = element.clientWidth;
      setWidth(measured > 0 ? Math.min(INLINE_PAGE_WIDTH, measured) : INLINE_PAGE_WIDTH);
    };
    measure();
    if (typeof ResizeObserver === 'undefined') return;
    const observer = new ResizeObserver(measure);
    observer.observe(element);
    return () => observer.disconnect();
  }, [pdf.kind]);
  useEffect(() => {
    if (pdf.kind === 'failed') onState?.('failed');
    // Only a failed document is reported here; pages report their own state.
    // eslint-disable-next-line react-hooks/exhaustive-deps
  }, [pdf.kind]);
  return (
    <div className="kanban-pdf-inline" data-pdf-state={pdf.kind}>
      <div className="kanban-pdf-inline__bar">
        {onOpen ? (
          <button type="button" className="kanban-pdf-inline__name" onClick={onOpen} title={t('cardContent.openPdf', { filename })}>{filename}</button>
        ) : (
          <span className="kanban-pdf-inline__name">{filename}</span>
        )}
        {count > 1 && (
          <span className="kanban-pdf-inline__paging">
            <button type="button" disabled={shown <= 1} onClick={() => setPage(shown - 1)}>{t('pdfViewer.previous')}</button>
            <span>{shown}</span>
            <span>/</span>
            <span>{count}</span>
            <button type="button" disabled={shown >= count} onClick={() => setPage(shown + 1)}>{t('pdfViewer.next')}</button>
          </span>
        )}
      </div>
      <div ref={area} className="kanban-pdf-inline__page" style={{ maxHeight: 400, overflow: 'auto' }}>
        {pdf.kind === 'loading' && <span className="kanban-embed-loading">{t('pdfViewer.loading')}</span>}
        {pdf.kind === 'failed' && <span className="kanban-embed-error">{t('pdfViewer.failed')}</span>}
        {pdf.kind === 'ready' && <PdfPageView doc={pdf.doc} page={shown} width={width} onState={onState} />}
      </div>
    </div>
  );
}
