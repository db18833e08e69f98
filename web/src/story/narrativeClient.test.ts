import { afterEach, describe, expect, it } from 'vitest';
import {
  analyzeNarrativeCached,
  clearNarrativeCache,
  NarrativeWorkerRunner,
  WORKER_LOAD_FAILED,
  type NarrativeRequest,
} from '.';
import { analyzeNarrative } from './narrative';
import { answerNarrativeRequest } from './narrativeWorkerProtocol';
import { board, card, column } from './testBoards';

class FakeWorker {
  onmessage: ((event: MessageEvent) => void) | null = null;
  onerror: ((event: ErrorEvent) => void) | null = null;
  posted: unknown[] = [];
  terminated = false;
  postMessage(data: unknown) {
    this.posted.push(structuredClone(data));
  }
  terminate() {
    this.terminated = true;
  }
  answer() {
    this.onmessage?.({ data: answerNarrativeRequest(this.posted[0] as NarrativeRequest, analyzeNarrative) } as MessageEvent);
  }
}

const boards = [board('b', 'B', [column('c', 'C', [card('k', 'Hi', ['story', 'type/ending'])])])];
const settings = { playMode: { namespace: 'vn' }, cardSyntax: 'markdown' };

afterEach(() => clearNarrativeCache());

describe('NarrativeWorkerRunner', () => {
  it('posts the argument list once and ends the worker after its answer', async () => {
    const workers: FakeWorker[] = [];
    const runner = new NarrativeWorkerRunner(() => {
      const w = new FakeWorker();
      workers.push(w);
      return w as unknown as Worker;
    });
    const pending = runner.run(boards, 0, settings, {});
    expect(workers[0]!.posted).toHaveLength(1);
    workers[0]!.answer();
    const outcome = await pending;
    expect('value' in outcome && outcome.value.doc.nodes.map((n) => n.type)).toEqual(['ending']);
    expect(workers[0]!.terminated).toBe(true);
    // The answer fills the cache that main-thread callers of the same inputs use.
    expect(analyzeNarrativeCached(boards, 0, settings)).toBe('value' in outcome ? outcome.value : null);
    expect(analyzeNarrativeCached(boards, 0, { ...settings, playMode: { namespace: 'vn' } })).not.toBe('value' in outcome ? outcome.value : null);
  });

  it('drops a late answer for an older input', async () => {
    const workers: FakeWorker[] = [];
    const runner = new NarrativeWorkerRunner(() => {
      const w = new FakeWorker();
      workers.push(w);
      return w as unknown as Worker;
    });
    const first = runner.run(boards, 0, settings, {});
    const second = runner.run(boards, 0, settings, { title: 'New' });
    expect(workers[0]!.terminated).toBe(true);
    workers[0]!.answer();
    workers[1]!.answer();
    expect(await first).toEqual({ stale: true });
    expect(await second).toMatchObject({ value: { doc: { story: { title: 'New' } } } });
  });

  it.each([
    ['an error event with a message', { message: 'boom', filename: 'narrative.worker.js', lineno: 3 }, 'boom (narrative.worker.js:3)'],
    ['an error event without one', { message: '', filename: 'narrative.worker.js', lineno: 1 }, `${WORKER_LOAD_FAILED} (narrative.worker.js:1)`],
    ['a script that never loaded', { message: '' }, WORKER_LOAD_FAILED],
  ])('answers %s as an error', async (_name, event, text) => {
    const worker = new FakeWorker();
    const pending = new NarrativeWorkerRunner(() => worker as unknown as Worker).run(boards, 0, settings, {});
    worker.onerror?.(event as ErrorEvent);
    expect(await pending).toEqual({ error: text });
    expect(worker.terminated).toBe(true);
  });

  it('answers a worker that cannot be made with the exception text', async () => {
    const runner = new NarrativeWorkerRunner(() => {
      throw new Error('no workers here');
    });
    expect(await runner.run(boards, 0, settings, {})).toEqual({ error: 'no workers here' });
  });

  it('answers an exception inside the analysis as an error', () => {
    expect(answerNarrativeRequest([boards, 0, settings, {}], () => { throw new Error('bad'); })).toEqual({ error: 'bad' });
  });
});
