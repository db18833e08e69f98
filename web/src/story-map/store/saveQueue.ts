// The serialised, debounced writes of one document's map. Every write carries the text of the
// previous one as `expected`, and every text waiting to be written is first kept as a recovery copy.
import type { MapRecoveryCopy } from './recoveryStore';

export const SAVE_DEBOUNCE_MS = 600;
export const BOTH_FAILED = 'The map and its recovery copy could not be saved.';
export const PERMISSION_PREFIX = 'permission-required:';

export type MapContent = string | (() => Promise<string>);

export interface SaveStatus {
  saved: boolean;
  /** The failure's text, or null. */
  error: string | null;
  folderAccess: boolean;
}

export interface MapSaveQueueOptions {
  expected: string | null;
  paused: boolean;
  write(expected: string | null, content: string, preserve: boolean): Promise<void>;
  keepRecovery(copy: MapRecoveryCopy): Promise<boolean>;
  dropRecovery(): Promise<void>;
  signature(text: string): string;
  onStatus(status: SaveStatus): void;
  /** Calls `write` now or once no gesture holds writes back: encoding and storing the map
   *  mid-gesture held frames of it. */
  whenIdle?(write: () => void): void;
}

function messageOf(error: unknown): string {
  if (error instanceof Error) return error.message;
  return typeof error === 'string' ? error : String(error);
}

export class MapSaveQueue {
  expected: string | null;
  paused: boolean;
  private pending: MapContent | null = null;
  private preserve = false;
  private recoveryKept = false;
  /** Counts contents enqueued, so a drain can tell whether newer content arrived meanwhile. */
  private generation = 0;
  private timer: ReturnType<typeof setTimeout> | null = null;
  private drain: Promise<void> | null = null;
  /** Let writes held back for a gesture go at once. */
  private readonly held = new Set<() => void>();
  /** A flush asked for the drain running: it waits for no gesture. */
  private urgent = false;

  constructor(private readonly o: MapSaveQueueOptions) {
    this.expected = o.expected;
    this.paused = o.paused;
  }

  /** Whether the content waiting to be written is held in the recovery store. */
  get hasRecovery(): boolean {
    return this.recoveryKept;
  }

  get hasPending(): boolean {
    return this.pending !== null;
  }

  enqueue(content: MapContent, preserve = false): void {
    if (typeof content === 'string' && content === this.expected && this.pending === null) {
      this.o.onStatus({ saved: true, error: null, folderAccess: false });
      return;
    }
    this.pending = content;
    this.preserve = this.preserve || preserve;
    this.recoveryKept = false;
    const generation = ++this.generation;
    if (typeof content === 'string') {
      void this.o.keepRecovery(this.copyOf(content)).then((kept) => {
        if (kept && this.generation === generation) this.recoveryKept = true;
      });
    }
    this.o.onStatus({ saved: false, error: null, folderAccess: false });
    this.restartTimer();
  }

  /** Drains now, whatever gesture runs; rejects with the failure of the write. */
  flush(): Promise<void> {
    this.cancelTimer();
    this.urgent = true;
    for (const go of [...this.held]) go();
    if (this.drain) return this.drain;
    if (this.pending === null) {
      this.urgent = false;
      return Promise.resolve();
    }
    return this.startDrain();
  }

  private startDrain(): Promise<void> {
    const drain = this.run().finally(() => {
      if (this.drain !== drain) return;
      this.drain = null;
      this.urgent = false;
    });
    this.drain = drain;
    return drain;
  }

  /** Stops the debounce; whatever is pending stays pending. */
  cancelTimer(): void {
    if (this.timer) clearTimeout(this.timer);
    this.timer = null;
  }

  private restartTimer(): void {
    this.cancelTimer();
    this.timer = setTimeout(() => {
      this.timer = null;
      void this.idle().then(() => {
        if (!this.drain && this.pending !== null) this.startDrain().catch(() => undefined);
      });
    }, SAVE_DEBOUNCE_MS);
  }

  /** Resolves when no gesture holds writes back, or a flush wants them now. */
  private idle(): Promise<void> {
    const whenIdle = this.o.whenIdle;
    if (!whenIdle || this.urgent) return Promise.resolve();
    return new Promise((resolve) => {
      const go = () => {
        this.held.delete(go);
        resolve();
      };
      this.held.add(go);
      whenIdle(go);
    });
  }

  private copyOf(content: string): MapRecoveryCopy {
    return { base: this.o.signature(this.expected ?? ''), content };
  }

  private async run(): Promise<void> {
    try {
      while (this.pending !== null) {
        const generation = this.generation;
        const taken = this.pending;
        const content = typeof taken === 'function' ? await taken() : taken;
        // The text came from the encoder while the writer may have begun the next gesture.
        if (typeof taken === 'function') await this.idle();
        if (this.generation !== generation) continue;
        // From here on the text itself waits, not the function that made it.
        this.pending = content;
        const kept = await this.o.keepRecovery(this.copyOf(content));
        if (this.generation === generation) this.recoveryKept = kept;
        if (this.paused) {
          if (!kept) throw new Error(BOTH_FAILED);
          return;
        }
        if (content !== this.expected || this.preserve) await this.o.write(this.expected, content, this.preserve);
        this.expected = content;
        if (this.generation === generation) {
          this.pending = null;
          this.preserve = false;
        }
      }
    } catch (error) {
      const message = messageOf(error);
      if (message.startsWith(PERMISSION_PREFIX)) {
        this.paused = true;
        this.o.onStatus({ saved: false, error: null, folderAccess: true });
      } else {
        this.o.onStatus({ saved: false, error: message, folderAccess: false });
      }
      throw error instanceof Error ? error : new Error(message);
    }
    this.recoveryKept = false;
    this.o.onStatus({ saved: true, error: null, folderAccess: false });
    await this.o.dropRecovery();
  }
}
