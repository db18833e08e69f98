// The window's copies of other documents: read on demand in one batch after the current step,
// kept until a window announces that the document was saved.
import type { Board } from '../document';
import type { CrossFileLoader } from './resolve';

export type ReadDocument = (path: string) => Promise<readonly Board[]>;
type Schedule = (run: () => void) => void;

const afterThisStep: Schedule = (run) => void setTimeout(run, 0);

export class CrossFileCache implements CrossFileLoader {
  private readonly loaded = new Map<string, readonly Board[]>();
  private readonly loading = new Set<string>();
  private readonly failed = new Set<string>();
  private queued: string[] = [];
  private readonly listeners = new Set<() => void>();
  private version = 0;
  /** Paths dropped while their read was under way: its answer is stale. */
  private readonly stale = new Set<string>();

  constructor(
    private readonly read: ReadDocument,
    private readonly schedule: Schedule = afterThisStep,
  ) {}

  boards(path: string): readonly Board[] | 'loading' | 'failed' {
    const boards = this.loaded.get(path);
    if (boards) return boards;
    if (this.failed.has(path)) return 'failed';
    if (!this.loading.has(path)) this.enqueue(path);
    return 'loading';
  }

  /** A saved document is read again the next time it is asked for. */
  invalidate(path: string): void {
    const known = this.loaded.delete(path) || this.failed.delete(path);
    if (this.loading.has(path)) this.stale.add(path);
    if (known) this.changed();
  }

  subscribe(listener: () => void): () => void {
    this.listeners.add(listener);
    return () => this.listeners.delete(listener);
  }

  /** Changes whenever a document arrives, fails or is dropped. */
  getVersion(): number {
    return this.version;
  }

  private enqueue(path: string): void {
    this.loading.add(path);
    this.queued.push(path);
    if (this.queued.length === 1) this.schedule(() => void this.runBatch());
  }

  private async runBatch(): Promise<void> {
    const batch = this.queued;
    this.queued = [];
    await Promise.all(
      batch.map(async (path) => {
        try {
          const boards = await this.read(path);
          if (!this.stale.delete(path)) this.loaded.set(path, boards);
        } catch (error) {
          if (!this.stale.delete(path)) {
            console.warn(`Cross-file source could not be read: ${path}`, error);
            this.failed.add(path);
          }
        } finally {
          this.loading.delete(path);
        }
      }),
    );
    this.changed();
  }

  private changed(): void {
    this.version++;
    for (const listener of this.listeners) listener();
  }
}
