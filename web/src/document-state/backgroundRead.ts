// Reading a large document in a worker, so that the page keeps answering while a long text is
// parsed. Shorter texts, a long novel among them, are read on the page's thread: they take a
// fraction of a second there, less than the hand-over and the worker's colder code. Whenever the worker cannot answer, the text is read here instead, so opening never
// depends on it.
import { readBoardDocument, type DocumentReadResult } from '../document';
import { receivedRead, type ReadAnswer, type ReadRequest } from './backgroundReadProtocol';
import { DOCUMENT_PARSE_MEASURE, readDocumentMeasured } from './measuredRead';
import { timingMark } from '../timing/userTiming';

/** Texts of at least this many characters are read in the worker. */
export const BACKGROUND_READ_MIN_CHARACTERS = 1_000_000;

export type ReadWorkerFactory = () => Worker;

export const createReadWorker: ReadWorkerFactory = () =>
  new Worker(new URL('./documentRead.worker.ts', import.meta.url), { type: 'module', name: 'documentRead.worker' });

/** A read, and whether its boards were cleaned already (those of the worker are). */
export type BackgroundRead = DocumentReadResult & { boardsNormalized?: boolean };

type Pending = { text: string; resolve: (read: BackgroundRead) => void; reject: (error: unknown) => void };

/** One worker kept for the page's later reads; its requests are answered in turn. */
export class BackgroundReader {
  private worker: Worker | null = null;
  private broken = false;
  private nextId = 1;
  private readonly pending = new Map<number, Pending>();

  constructor(private readonly createWorker: ReadWorkerFactory | null = typeof Worker === 'undefined' ? null : createReadWorker) {}

  /** Starts the worker ahead of the first long read, so that read does not wait for it to load. */
  warm(): void {
    this.ensureWorker();
  }

  read(text: string): Promise<BackgroundRead> {
    if (text.length < BACKGROUND_READ_MIN_CHARACTERS) return Promise.resolve(readDocumentMeasured(text));
    const worker = this.ensureWorker();
    if (!worker) return Promise.resolve(readDocumentMeasured(text));
    const start = performance.now();
    const id = this.nextId++;
    return new Promise<BackgroundRead>((resolve, reject) => {
      this.pending.set(id, { text, resolve, reject });
      worker.postMessage({ id, text } satisfies ReadRequest);
    }).then((read) => {
      recordParse(start, text.length);
      return read;
    });
  }

  private ensureWorker(): Worker | null {
    if (this.worker || this.broken || !this.createWorker) return this.worker;
    try {
      const worker = this.createWorker();
      worker.onmessage = (event: MessageEvent<ReadAnswer>) => this.answered(event.data);
      worker.onerror = (event: Event) => {
        event.preventDefault();
        this.fail();
      };
      this.worker = worker;
    } catch {
      this.broken = true;
    }
    return this.worker;
  }

  private answered(answer: ReadAnswer): void {
    timingMark('tessmarch:read-received');
    const job = this.pending.get(answer.id);
    if (!job) return;
    this.pending.delete(answer.id);
    if (!('read' in answer)) return readHere(job);
    const read: BackgroundRead = { ...receivedRead(answer), boardsNormalized: true };
    // Copying a long read in took this task a while: what the read is used for runs in the next.
    setTimeout(() => job.resolve(read), 0);
  }

  /** A worker that failed to load or died: its reads, and all later ones, run here. */
  private fail(): void {
    this.broken = true;
    this.worker?.terminate();
    this.worker = null;
    const jobs = [...this.pending.values()];
    this.pending.clear();
    for (const job of jobs) readHere(job);
  }
}

function readHere(job: Pending): void {
  try {
    job.resolve(readBoardDocument(job.text));
  } catch (error) {
    job.reject(error);
  }
}

function recordParse(start: number, characters: number): void {
  try {
    performance.measure(DOCUMENT_PARSE_MEASURE, { start, detail: { characters } });
  } catch {
    // Timing is optional.
  }
}

let shared: BackgroundReader | null = null;

/** The page's reader. */
export function backgroundReader(): BackgroundReader {
  return (shared ??= new BackgroundReader());
}
