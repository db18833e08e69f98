// The first page of a PDF drawn on a canvas. pdf.js is loaded only when a preview is wanted, its
// worker runs as a module worker from the application's own origin, and the document may run
// no code of its own.
import type * as PdfJs from 'pdfjs-dist';

let library: Promise<typeof PdfJs> | null = null;

function loadPdfJs(): Promise<typeof PdfJs> {
  library ??= import('pdfjs-dist').then((pdfjs) => {
    pdfjs.GlobalWorkerOptions.workerPort = new Worker(new URL('pdfjs-dist/build/pdf.worker.min.mjs', import.meta.url), {
      type: 'module',
    });
    return pdfjs;
  });
  return library;
}

export const PDF_DOCUMENT_OPTIONS = { isEvalSupported: false, enableXfa: false, stopAtErrors: false } as const;

export async function renderFirstPage(url: string, canvas: HTMLCanvasElement, width = 320): Promise<void> {
  const pdfjs = await loadPdfJs();
  const task = pdfjs.getDocument({ url, ...PDF_DOCUMENT_OPTIONS });
  const pdf = await task.promise;
  try {
    const page = await pdf.getPage(1);
    const unscaled = page.getViewport({ scale: 1 });
    const viewport = page.getViewport({ scale: width / unscaled.width });
    canvas.width = Math.floor(viewport.width);
    canvas.height = Math.floor(viewport.height);
    await page.render({ canvas, viewport, annotationMode: pdfjs.AnnotationMode.DISABLE }).promise;
  } finally {
    void pdf.destroy();
  }
}
