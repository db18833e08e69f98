// The PDF at a source, opened over byte ranges, and closed again when the source changes.
import { useEffect, useState } from 'react';
import type { OpenedPdf } from '../card-content/embeds/pdfPreview';

export type PdfDocumentState = { kind: 'loading' } | { kind: 'failed' } | { kind: 'ready'; doc: OpenedPdf; pages: number };

export function usePdfDocument(src: string): PdfDocumentState {
  const [state, setState] = useState<PdfDocumentState>({ kind: 'loading' });
  useEffect(() => {
    let live = true;
    let opened: OpenedPdf | null = null;
    setState({ kind: 'loading' });
    import('../card-content/embeds/pdfPreview')
      .then(({ openPdfDocument }) => openPdfDocument(src))
      .then((doc) => {
        opened = doc;
        if (live) setState({ kind: 'ready', doc, pages: doc.pdf.numPages });
        else void doc.pdf.destroy();
      })
      .catch(() => live && setState({ kind: 'failed' }));
    return () => {
      live = false;
      if (opened) void opened.pdf.destroy();
    };
  }, [src]);
  return state;
}
