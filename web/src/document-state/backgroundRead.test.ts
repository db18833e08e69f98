import { afterEach, describe, expect, it } from 'vitest';
import { readBoardDocument } from '../document';
import { BACKGROUND_READ_MIN_CHARACTERS, BackgroundReader } from './backgroundRead';
import { answerReadRequest, readAndClean, receivedRead, type ReadRequest } from './backgroundReadProtocol';
import { loadFile } from './loadFile';
import { initialDocumentWindowState } from './state';
import { DOCUMENT_PARSE_MEASURE } from './measuredRead';

const files = import.meta.glob<string>('../document/fixtures/*.md', { query: '?raw', import: 'default', eager: true });

// Answers as the real worker does, the messages copied as a thread boundary copies them.
class FakeWorker {
  onmessage: ((event: MessageEvent) => void) | null = null;
  onerror: ((event: Event) => void) | null = null;
  posted: ReadRequest[] = [];
  terminated = false;
  postMessage(data: ReadRequest) {
    this.posted.push(structuredClone(data));
  }
  terminate() {
    this.terminated = true;
  }
  answer(read = readAndClean) {
    const request = this.posted.shift()!;
    this.onmessage?.({ data: structuredClone(answerReadRequest(request, read)) } as MessageEvent);
  }
  crash() {
    this.onerror?.(new Event('error', { cancelable: true }));
  }
}

function readerWithWorkers() {
  const workers: FakeWorker[] = [];
  const reader = new BackgroundReader(() => {
    const worker = new FakeWorker();
    workers.push(worker);
    return worker as unknown as Worker;
  });
  return { reader, workers };
}

const large = '# Plot\n\n' + '## Ideas\n\n* a card of the long board\n\n'.repeat(Math.ceil(BACKGROUND_READ_MIN_CHARACTERS / 30));
const columnsOf = (read: { document: { boards: { columns: unknown[] }[] } }) => read.document.boards[0]!.columns.length;

afterEach(() => performance.clearMeasures(DOCUMENT_PARSE_MEASURE));

describe('BackgroundReader', () => {
  it('keeps every read of the fixture corpus whole across the thread boundary', () => {
    for (const [name, text] of Object.entries(files)) {
      const read = readBoardDocument(text);
      const answer = structuredClone(answerReadRequest({ id: 1, text }, () => read));
      expect('read' in answer && receivedRead(answer), name).toStrictEqual(read);
    }
  });

  it('keeps records keyed by names from the file free of inherited names', async () => {
    const { reader, workers } = readerWithWorkers();
    const pending = reader.read(large);
    workers[0]!.answer();
    const settings = (await pending).document.boards[0]!.settings;
    expect(settings.columnReadViewOptions['constructor']).toBeUndefined();
    expect(Object.getPrototypeOf(settings.columnCountModes)).toBeNull();
  });

  it('reads a large text in its one worker and records the parse with its size', async () => {
    const { reader, workers } = readerWithWorkers();
    reader.warm();
    expect(workers).toHaveLength(1);
    const first = reader.read(large);
    const second = reader.read(large + '* one more\n');
    expect(workers).toHaveLength(1);
    workers[0]!.answer();
    workers[0]!.answer();
    expect(columnsOf(await first)).toBe(columnsOf(await second));
    expect((await second).document.boards[0]!.columns.at(-1)!.items.at(-1)!.text).toBe('one more');
    const measures = performance.getEntriesByName(DOCUMENT_PARSE_MEASURE, 'measure') as PerformanceMeasure[];
    expect(measures.map((m) => m.detail)).toEqual([{ characters: large.length }, { characters: large.length + 11 }]);
  });

  it('hands over boards cleaned in the worker, which opening then takes as they are', async () => {
    const { reader, workers } = readerWithWorkers();
    const pending = reader.read(large);
    workers[0]!.answer();
    const read = await pending;
    expect(read.boardsNormalized).toBe(true);
    const card = read.document.boards[0]!.columns[0]!.items[0]!;
    const open = (boardsNormalized?: boolean) =>
      loadFile(initialDocumentWindowState(), {
        type: 'LOAD_FILE',
        handle: { path: '/novels/Saga.md' } as never,
        revision: { size: 1, mtimeMs: 1, hash: 'h' },
        boards: read.document.boards,
        settings: read.document.settings,
        hasWelcomeScreenSettings: read.document.hasWelcomeScreenSettings,
        boardsNormalized,
      }).boards[0]!.columns[0]!.items[0];
    expect(open(true)).toBe(card);
    expect(open()).not.toBe(card);
    expect(open()).toEqual(card);
  });

  it('reads a small text at once on the page', async () => {
    const { reader, workers } = readerWithWorkers();
    const read = await reader.read('# Plot\n\n## Ideas\n\n* First\n');
    expect(read.document.boards[0]!.columns[0]!.items[0]!.text).toBe('First');
    expect(workers.every((w) => w.posted.length === 0)).toBe(true);
  });

  it('reads on the page when the worker fails, and keeps doing so', async () => {
    const { reader, workers } = readerWithWorkers();
    const pending = reader.read(large);
    workers[0]!.crash();
    expect(columnsOf(await pending)).toBeGreaterThan(1000);
    expect(workers[0]!.terminated).toBe(true);
    expect(columnsOf(await reader.read(large))).toBeGreaterThan(1000);
    expect(workers).toHaveLength(1);
  });

  it('reads on the page when the worker answers with an error', async () => {
    const { reader, workers } = readerWithWorkers();
    const pending = reader.read(large);
    workers[0]!.answer(() => {
      throw new Error('out of memory');
    });
    expect(columnsOf(await pending)).toBeGreaterThan(1000);
  });

  it('reads on the page where no worker can be made', async () => {
    const reader = new BackgroundReader(() => {
      throw new Error('workers are off');
    });
    expect(columnsOf(await reader.read(large))).toBeGreaterThan(1000);
  });
});
