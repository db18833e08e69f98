// The session's question at exit: when the live windows no longer match the active session, the
// one window that holds the backend's lease asks, and the others follow its answer.
import type { ExitKind } from './decisions';

export const EXIT_CANCELLED = 'session:exit-cancelled';
export const EXIT_PROCEED = 'session:exit-proceed';
export const SESSION_CHECK_WAIT_MS = 450;
/** A refused window claims again when no answer came within the lease's own lifetime. */
export const LEASE_WAIT_MS = 15_000;

export interface ExitSession {
  path: string;
  description: string;
  savedSignature: string;
}

export interface SessionExitDeps {
  label: string;
  activeSession: () => ExitSession | null;
  /** The live windows' signature against the session path (collected over `waitMs`), with whether any was found. */
  liveSignature: (sessionPath: string, waitMs: number) => Promise<string | null>;
  setSessionDirty: (dirty: boolean) => void;
  claim: (owner: string) => Promise<boolean>;
  release: (owner: string) => Promise<unknown>;
  emit: (event: string, payload: unknown) => Promise<unknown>;
  listen: (event: string, handler: (payload: unknown, source: string) => void) => () => void;
  onWindowDestroyed: (handler: (label: string) => void) => () => void;
  /** Writes the documents over the session file; resolves to the written path. */
  quickSave: (session: ExitSession) => Promise<void>;
  /** Asks where to save; false when the writer cancelled. */
  saveAs: (session: ExitSession) => Promise<boolean>;
  raise: () => void;
  toast: (key: string, message?: string) => void;
  setTimer?: (run: () => void, ms: number) => unknown;
  clearTimer?: (timer: unknown) => void;
}

export interface SessionExitHandlers {
  /** The window may go on with its own document (save-and-finish). */
  proceed: (kind: ExitKind) => void;
  /** The exit is called off. */
  stop: () => void;
  showDialog: (kind: ExitKind | null) => void;
  isBusy: () => boolean;
}

export type SessionCheck = 'proceed' | 'ask' | 'wait';

function exitOwner(payload: unknown): string | null {
  const owner = payload && typeof payload === 'object' ? (payload as { owner?: unknown }).owner : undefined;
  return typeof owner === 'string' && owner !== '' ? owner : null;
}

export class SessionExitPrompt {
  private kind: ExitKind = 'quit';
  private waiting = false;
  private timer: unknown = null;
  private stops: Array<() => void> = [];

  constructor(
    private readonly deps: SessionExitDeps,
    private readonly handlers: SessionExitHandlers,
  ) {}

  start(): void {
    const fromOwner = (payload: unknown, source: string): boolean => {
      const owner = exitOwner(payload);
      // Only the owner itself may speak for the session, under the label the shell stamped.
      return owner !== null && owner === source && owner !== this.deps.label && this.handlers.isBusy();
    };
    this.stops.push(
      this.deps.listen(EXIT_CANCELLED, (payload, source) => {
        if (!fromOwner(payload, source)) return;
        this.endWait();
        this.handlers.showDialog(null);
        this.handlers.stop();
      }),
      this.deps.listen(EXIT_PROCEED, (payload, source) => {
        if (!fromOwner(payload, source)) return;
        const action = (payload as { action?: unknown }).action;
        if (action !== 'close' && action !== 'quit') return;
        this.endWait();
        this.handlers.showDialog(null);
        this.handlers.proceed(action);
      }),
      this.deps.onWindowDestroyed(() => {
        // The owner may be the window that went: ask again rather than wait for an answer that never comes.
        if (this.waiting) void this.claimAgain();
      }),
    );
  }

  dispose(): void {
    for (const stop of this.stops.splice(0)) stop();
    this.endWait();
  }

  private endWait(): void {
    this.waiting = false;
    if (this.timer !== null) (this.deps.clearTimer ?? ((t) => clearTimeout(t as ReturnType<typeof setTimeout>)))(this.timer);
    this.timer = null;
  }

  private startWait(): void {
    this.endWait();
    this.waiting = true;
    this.timer = (this.deps.setTimer ?? ((run, ms) => setTimeout(run, ms)))(() => {
      this.timer = null;
      if (this.waiting) void this.claimAgain();
    }, LEASE_WAIT_MS);
  }

  private async claim(): Promise<boolean> {
    try {
      return await this.deps.claim(this.deps.label);
    } catch {
      // A lease that cannot be asked for must not keep the window from asking.
      return true;
    }
  }

  private async claimAgain(): Promise<void> {
    if (!this.waiting || !this.handlers.isBusy()) return;
    if (await this.claim()) {
      if (!this.waiting) return;
      this.endWait();
      this.ask();
    } else if (this.waiting) this.startWait();
  }

  private ask(): void {
    this.deps.raise();
    this.handlers.showDialog(this.kind);
  }

  /** Step of the exit flow before the window lets go of its document. */
  async check(kind: ExitKind): Promise<SessionCheck> {
    this.kind = kind;
    const session = this.deps.activeSession();
    if (!session || !session.path) return 'proceed';
    let live: string | null;
    try {
      live = await this.deps.liveSignature(session.path, SESSION_CHECK_WAIT_MS);
    } catch {
      return 'proceed';
    }
    if (live === null || live === session.savedSignature) return 'proceed';
    this.deps.setSessionDirty(true);
    if (await this.claim()) {
      this.ask();
      return 'ask';
    }
    this.startWait();
    return 'wait';
  }

  private async release(): Promise<void> {
    await this.deps.release(this.deps.label).catch(() => undefined);
  }

  private announce(event: string, payload: Record<string, unknown>): void {
    void this.deps.emit(event, { owner: this.deps.label, ...payload }).catch(() => undefined);
  }

  async cancel(): Promise<void> {
    this.handlers.showDialog(null);
    await this.release();
    this.announce(EXIT_CANCELLED, {});
    this.handlers.stop();
  }

  async discard(): Promise<void> {
    this.handlers.showDialog(null);
    this.deps.setSessionDirty(false);
    await this.release();
    this.announce(EXIT_PROCEED, { action: this.kind });
    this.handlers.proceed(this.kind);
  }

  private async saved(save: (session: ExitSession) => Promise<boolean>): Promise<void> {
    this.handlers.showDialog(null);
    const session = this.deps.activeSession();
    if (!session || !session.path) return this.discard();
    let done: boolean;
    try {
      done = await save(session);
    } catch (error) {
      this.deps.toast('session.saveFailed', error instanceof Error ? error.message : String(error));
      done = false;
    }
    await this.release();
    if (!done) {
      this.announce(EXIT_CANCELLED, {});
      this.handlers.stop();
      return;
    }
    this.announce(EXIT_PROCEED, { action: this.kind });
    this.handlers.proceed(this.kind);
  }

  quickSave(): Promise<void> {
    return this.saved(async (session) => {
      await this.deps.quickSave(session);
      return true;
    });
  }

  saveAs(): Promise<void> {
    return this.saved((session) => this.deps.saveAs(session));
  }
}
