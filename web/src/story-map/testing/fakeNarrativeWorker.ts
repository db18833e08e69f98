// A narrative worker that answers only when the test says so, with the real analysis or as a
// crashed script would; a terminated one can still be made to answer late.
import { analyzeNarrative } from '../../story/narrative';
import { answerNarrativeRequest, type NarrativeRequest } from '../../story/narrativeWorkerProtocol';

export class FakeNarrativeWorker {
  onmessage: ((event: MessageEvent) => void) | null = null;
  onerror: ((event: ErrorEvent) => void) | null = null;
  readonly received: NarrativeRequest[] = [];
  terminated = false;

  postMessage(message: NarrativeRequest): void {
    this.received.push(structuredClone(message));
  }

  answer(): void {
    this.onmessage?.({ data: answerNarrativeRequest(this.received[0]!, analyzeNarrative) } as MessageEvent);
  }

  fail(event: Partial<ErrorEvent>): void {
    this.onerror?.({ message: '', filename: '', lineno: 0, ...event } as ErrorEvent);
  }

  terminate(): void {
    this.terminated = true;
  }
}

export function fakeNarrativeWorkers(): { factory: () => Worker; workers: FakeNarrativeWorker[] } {
  const workers: FakeNarrativeWorker[] = [];
  return {
    workers,
    factory: () => {
      const worker = new FakeNarrativeWorker();
      workers.push(worker);
      return worker as unknown as Worker;
    },
  };
}
