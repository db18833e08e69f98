// The PDF at a source, opened over byte ranges, and closed again when the source changes.
import { useEffect, useRef, useState } from 'react';
import type { OpenedPdf } from '../card-content/embeds/pdfPreview';

export type PdfDocumentState = { kind: 'loading' } | { kind: 'failed' } | { kind: 'ready'; doc: OpenedPdf; pages: number };

/** `onUnserved` hears of a file the protocol did not serve, which its loader may fetch again. */
export function usePdfDocument(src: string, onUnserved?: () => void): PdfDocumentState {
  const [state, setState] = useState<PdfDocumentState>({ kind: 'loading' });
  const latest = useRef(onUnserved);
  latest.current = onUnserved;
  useEffect(() => {
    let live = true;
    let opened: OpenedPdf | null = null;
    setState({ kind: 'loading' });
    let unserved: ((error: unknown) => boolean) | null = null;
    import('../card-content/embeds/pdfPreview')
      .then(({ openPdfDocument, PdfLoadError }) => {
        unserved = (error) => error instanceof PdfLoadError;
        return openPdfDocument(src);
      })
      .then((doc) => {
        opened = doc;
        if (live) setState({ kind: 'ready', doc, pages: doc.pdf.numPages });
        else void doc.pdf.destroy();
      })
      .catch((error: unknown) => {
        if (!live) return;
        if (latest.current && unserved?.(error)) latest.current();
        else setState({ kind: 'failed' });
      });
    return () => {
      live = false;
      if (opened) void opened.pdf.destroy();
    };
  }, [src]);
  return state;
}
