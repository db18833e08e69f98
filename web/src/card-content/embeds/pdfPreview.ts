// Opening a PDF for its viewers. pdf.js is loaded only when a PDF is shown, its
// worker runs as a module worker from the application's own origin, and the document may run
// no code of its own. pdf.js asks for byte ranges only over http, so for the `asset` scheme the
// ranges are fetched here: a viewer reads the pages it draws, not the whole file, and a file
// beyond the protocol's whole-file limit still shows.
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
/** Bytes per range request; the protocol serves up to 1 MiB per range. */
export const PDF_RANGE_CHUNK = 256 * 1024;
const RANGE_ATTEMPTS = 5;

export class PdfLoadError extends Error {
  constructor(readonly status: number) {
    super(`The PDF could not be loaded (${status})`);
  }
}

const pause = (ms: number) => new Promise((resolve) => setTimeout(resolve, ms));

/** One byte range [begin, end), waiting out a busy protocol (503, 504) a few times. */
export async function fetchPdfRange(url: string, begin: number, end: number, fetchImpl: typeof fetch = fetch): Promise<Uint8Array> {
  for (let attempt = 1; ; attempt++) {
    const response = await fetchImpl(url, { headers: { Range: `bytes=${begin}-${end - 1}` }, cache: 'no-store' });
    if (response.status === 206 || response.status === 200) {
      const bytes = new Uint8Array(await response.arrayBuffer());
      // A whole-file answer (a server that ignores ranges) still holds the wanted bytes.
      return response.status === 200 ? bytes.subarray(begin, end) : bytes;
    }
    if ((response.status !== 503 && response.status !== 504) || attempt >= RANGE_ATTEMPTS) throw new PdfLoadError(response.status);
    await pause(1000);
  }
}

export interface PdfSize {
  length: number;
  ranges: boolean;
}

/** The file's length and whether it is served in ranges, from a HEAD request. */
export async function pdfSize(url: string, fetchImpl: typeof fetch = fetch): Promise<PdfSize> {
  const response = await fetchImpl(url, { method: 'HEAD', cache: 'no-store' });
  if (!response.ok) throw new PdfLoadError(response.status);
  const length = Number(response.headers.get('content-length'));
  const ranges = response.headers.get('accept-ranges') === 'bytes' && Number.isSafeInteger(length) && length > 0;
  return { length: ranges ? length : 0, ranges };
}

function openDocument(pdfjs: typeof PdfJs, url: string, size: PdfSize): PdfJs.PDFDocumentLoadingTask {
  if (!size.ranges) return pdfjs.getDocument({ url, ...PDF_DOCUMENT_OPTIONS });
  const transport = new pdfjs.PDFDataRangeTransport(size.length, null);
  const task = pdfjs.getDocument({
    range: transport,
    rangeChunkSize: PDF_RANGE_CHUNK,
    disableAutoFetch: true,
    disableStream: true,
    ...PDF_DOCUMENT_OPTIONS,
  });
  transport.requestDataRange = (begin: number, end: number) => {
    fetchPdfRange(url, begin, end).then(
      (bytes) => transport.onDataRange(begin, bytes),
      // pdf.js has no way to hear of a failed range; ending the task fails what waits for it.
      () => void task.destroy(),
    );
  };
  return task;
}

export interface OpenedPdf {
  pdfjs: typeof PdfJs;
  pdf: PdfJs.PDFDocumentProxy;
}

/** Opens a PDF for paging; the caller destroys `pdf` when done with it. */
export async function openPdfDocument(url: string): Promise<OpenedPdf> {
  const [pdfjs, size] = await Promise.all([loadPdfJs(), pdfSize(url)]);
  const pdf = await openDocument(pdfjs, url, size).promise;
  return { pdfjs, pdf };
}
