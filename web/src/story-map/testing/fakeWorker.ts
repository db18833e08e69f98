// A layout worker that runs its requests on the test's thread, one turn later, as the real one
// would answer them; it can be held back, and killed mid-request.
import { answerLayoutRequest, type LayoutRequest, type WorkerState } from '../worker/protocol';

export class FakeLayoutWorker {
  onmessage: ((event: MessageEvent) => void) | null = null;
  onerror: ((event: ErrorEvent) => void) | null = null;
  onmessageerror: (() => void) | null = null;
  readonly received: LayoutRequest[] = [];
  terminated = false;
  held = false;
  private waiting: LayoutRequest[] = [];
  private readonly state: WorkerState = { kept: null };

  postMessage(message: LayoutRequest): void {
    if (this.terminated) return;
    const request = structuredClone(message);
    this.received.push(request);
    this.waiting.push(request);
    if (!this.held) queueMicrotask(() => this.answerWaiting());
  }

  /** Answers what was held back. */
  release(): void {
    this.held = false;
    this.answerWaiting();
  }

  /** As a worker that crashed: an error event, no replies. */
  die(message = ''): void {
    this.onerror?.({ message, preventDefault: () => undefined } as unknown as ErrorEvent);
  }

  terminate(): void {
    this.terminated = true;
  }

  private answerWaiting(): void {
    for (const request of this.waiting.splice(0)) {
      if (this.terminated) return;
      const reply = answerLayoutRequest(this.state, request);
      this.onmessage?.({ data: structuredClone(reply) } as MessageEvent);
    }
  }
}

export function fakeWorkerFactory(): { factory: () => Worker; workers: FakeLayoutWorker[] } {
  const workers: FakeLayoutWorker[] = [];
  return {
    workers,
    factory: () => {
      const worker = new FakeLayoutWorker();
      workers.push(worker);
      return worker as unknown as Worker;
    },
  };
}
