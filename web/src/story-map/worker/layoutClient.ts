// The page's side of the layout worker: requests by id, a worker started on first use and started
// afresh after it failed or was disposed, and encodes that send only what changed.
import type { PresentationEntry, ResetOptions } from '../model/reset';
import type { MapViewport, StoryMapLayout } from '../model/types';
import type { MapBoard } from '../model/walk';
import { copyKeyed } from '../model/ids';
import type { LayoutReply, LayoutRequest, RestoreAnswer } from './protocol';

// Records arrive from the worker with ordinary prototypes; the page keeps them without any.
function keyedLayout(layout: StoryMapLayout): StoryMapLayout {
  const out: StoryMapLayout = { ...layout, nodes: copyKeyed(layout.nodes), identity: copyKeyed(layout.identity) };
  if (layout.selectionIdentity) out.selectionIdentity = copyKeyed(layout.selectionIdentity);
  if (layout.fittedOrder) out.fittedOrder = copyKeyed(layout.fittedOrder);
  return out;
}

export const WORKER_FAILED = 'Layout worker failed.';
export const WORKER_CLOSED = 'Layout worker closed.';

export type LayoutWorkerFactory = () => Worker;

export const createLayoutWorker: LayoutWorkerFactory = () =>
  new Worker(new URL('./layout.worker.ts', import.meta.url), { type: 'module', name: 'layout.worker' });

// Members whose object identity tells whether the worker's kept layout is still current.
const PERSISTENT = [
  'preferences',
  'nodes',
  'identity',
  'orderDirty',
  'fittedOrder',
  'fallbackBoardId',
  'fallbackColumnId',
  'savedSelections',
  'selectionIdentity',
] as const;

type Distributive<T> = T extends unknown ? Omit<T, 'id'> : never;
type RequestBody = Distributive<LayoutRequest>;

interface Pending {
  resolve: (value: unknown) => void;
  reject: (error: Error) => void;
}

export class LayoutWorkerClient {
  private worker: Worker | null = null;
  private nextId = 1;
  private pending = new Map<number, Pending>();
  private lastEncoded: StoryMapLayout | null = null;

  constructor(private readonly factory: LayoutWorkerFactory = createLayoutWorker) {}

  restore(boards: readonly MapBoard[], raw: string | null, baselineBoards?: readonly MapBoard[]): Promise<RestoreAnswer> {
    const body: RequestBody = { op: 'restore', boards: boards as MapBoard[], raw };
    if (baselineBoards && baselineBoards !== boards) body.baselineBoards = baselineBoards as MapBoard[];
    return (this.request(body) as Promise<RestoreAnswer>).then((answer) => ({ ...answer, layout: keyedLayout(answer.layout) }));
  }

  reset(boards: readonly MapBoard[], presentation: PresentationEntry[], options: ResetOptions): Promise<StoryMapLayout> {
    return (this.request({ op: 'reset', boards: boards as MapBoard[], presentation, options }) as Promise<StoryMapLayout>).then(keyedLayout);
  }

  fingerprint(raw: string): Promise<string> {
    return this.request({ op: 'fingerprint', raw }) as Promise<string>;
  }

  encode(layout: StoryMapLayout): Promise<string> {
    const last = this.lastEncoded;
    const changed = !last || PERSISTENT.some((key) => last[key] !== layout[key]);
    const body: RequestBody = changed ? { op: 'encode', layout, viewport: layout.viewport } : { op: 'encode', viewport: layout.viewport };
    if (changed) this.lastEncoded = layout;
    return this.request(body, () => {
      this.lastEncoded = null;
    }) as Promise<string>;
  }

  /** Ends the worker; every pending request fails and the next one starts a new worker. */
  dispose(message: string = WORKER_CLOSED): void {
    const worker = this.worker;
    this.worker = null;
    this.lastEncoded = null;
    if (worker) {
      worker.onmessage = null;
      worker.onerror = null;
      worker.terminate();
    }
    const pending = [...this.pending.values()];
    this.pending.clear();
    for (const p of pending) p.reject(new Error(message));
  }

  private ensureWorker(): Worker {
    if (this.worker) return this.worker;
    const worker = this.factory();
    worker.onmessage = (event: MessageEvent<LayoutReply>) => this.receive(event.data);
    worker.onerror = (event: ErrorEvent) => {
      event.preventDefault?.();
      this.dispose(event.message || WORKER_FAILED);
    };
    worker.onmessageerror = () => this.dispose(WORKER_FAILED);
    this.worker = worker;
    return worker;
  }

  private receive(reply: LayoutReply): void {
    const waiting = this.pending.get(reply.id);
    if (!waiting) return;
    this.pending.delete(reply.id);
    if ('error' in reply) waiting.reject(new Error(reply.error));
    else waiting.resolve(reply.value);
  }

  private request(body: RequestBody, onPostFailed?: () => void): Promise<unknown> {
    const id = this.nextId++;
    return new Promise((resolve, reject) => {
      let worker: Worker;
      try {
        worker = this.ensureWorker();
      } catch (error) {
        reject(error instanceof Error ? error : new Error(WORKER_FAILED));
        return;
      }
      this.pending.set(id, { resolve, reject });
      try {
        worker.postMessage({ ...body, id });
      } catch (error) {
        this.pending.delete(id);
        onPostFailed?.();
        reject(error instanceof Error ? error : new Error(String(error)));
      }
    });
  }
}
