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
  /** Runs a debounced write, perhaps later: encoding the map mid-gesture held a frame of it.
   *  Flushes never wait. */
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

  /** Drains now; rejects with the failure of the write. */
  flush(): Promise<void> {
    this.cancelTimer();
    if (this.drain) return this.drain;
    if (this.pending === null) return Promise.resolve();
    const drain = this.run().finally(() => {
      if (this.drain === drain) this.drain = null;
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
      const write = () => void this.flush().catch(() => undefined);
      if (this.o.whenIdle) this.o.whenIdle(write);
      else write();
    }, SAVE_DEBOUNCE_MS);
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
