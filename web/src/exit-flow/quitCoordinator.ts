// Quitting with several workspace windows: every window runs its own exit flow, and the
// application ends only once every one of them has finished. A window that stops (the writer
// cancelled, or something must be resolved first) calls the quit off for all of them.
import { emit, invoke, listen } from '../bridge';
import { listWindowLabels } from '../bridge/windows';

export const QUIT_STATUS_EVENT = 'exit-flow:quit-status';
export const QUIT_STATUS_REQUEST_EVENT = 'exit-flow:quit-status-request';
/** Sent by a window that wants the whole application to quit, as the native Quit item does. */
export const QUIT_REQUEST_EVENT = 'exit-flow:quit-request';

export type QuitState = 'idle' | 'busy' | 'done';

/** How long a window that never answered is waited for: it has no exit flow of its own. */
export const SILENT_WINDOW_GRACE_MS = 1500;

export interface QuitCoordinatorDeps {
  label: string;
  emit: (event: string, payload: unknown) => Promise<unknown>;
  listen: (event: string, handler: (payload: unknown, source: string) => void) => () => void;
  windowLabels: () => Promise<string[]>;
  quitApp: () => Promise<unknown>;
  /** The quit was called off by another window after this one had finished. */
  onAbandoned: () => void;
  graceMs?: number;
}

export function isWorkspaceWindow(label: string): boolean {
  return label === 'main' || label.startsWith('doc-');
}

function readStatus(payload: unknown): { label: string; state: QuitState } | null {
  if (!payload || typeof payload !== 'object') return null;
  const { label, state } = payload as { label?: unknown; state?: unknown };
  if (typeof label !== 'string' || (state !== 'idle' && state !== 'busy' && state !== 'done')) return null;
  return { label, state };
}

export class QuitCoordinator {
  private state: QuitState = 'idle';
  private readonly others = new Map<string, QuitState>();
  private waitingSince: number | null = null;
  private timer: ReturnType<typeof setTimeout> | null = null;
  private stops: Array<() => void> = [];
  private quitting = false;

  constructor(private readonly deps: QuitCoordinatorDeps) {}

  start(): void {
    this.stops.push(
      this.deps.listen(QUIT_STATUS_EVENT, (payload) => {
        const status = readStatus(payload);
        if (!status || status.label === this.deps.label) return;
        this.others.set(status.label, status.state);
        if (this.state === 'done') this.review();
      }),
      this.deps.listen(QUIT_STATUS_REQUEST_EVENT, (_payload, source) => {
        if (source !== this.deps.label) this.broadcast();
      }),
    );
  }

  dispose(): void {
    for (const stop of this.stops.splice(0)) stop();
    this.clearTimer();
  }

  get current(): QuitState {
    return this.state;
  }

  /** This window started its quit flow. */
  begin(): void {
    this.set('busy');
  }

  /** This window's quit flow stopped without finishing: no window quits. */
  stop(): void {
    this.waitingSince = null;
    this.clearTimer();
    this.set('idle');
  }

  /** This window is ready to end; the application ends once every window is. */
  finish(): void {
    this.set('done');
    this.waitingSince = Date.now();
    void this.deps.emit(QUIT_STATUS_REQUEST_EVENT, { label: this.deps.label }).catch(() => undefined);
    this.review();
  }

  private set(state: QuitState): void {
    this.state = state;
    this.broadcast();
  }

  private broadcast(): void {
    void this.deps.emit(QUIT_STATUS_EVENT, { label: this.deps.label, state: this.state }).catch(() => undefined);
  }

  private clearTimer(): void {
    if (this.timer !== null) clearTimeout(this.timer);
    this.timer = null;
  }

  private async review(): Promise<void> {
    if (this.state !== 'done' || this.quitting) return;
    let labels: string[];
    try {
      labels = (await this.deps.windowLabels()).filter((l) => isWorkspaceWindow(l) && l !== this.deps.label);
    } catch {
      labels = [...this.others.keys()];
    }
    if (this.state !== 'done' || this.quitting) return;
    if (labels.some((l) => this.others.get(l) === 'idle')) {
      // Another window kept its document: this one stays open with it.
      this.stop();
      this.deps.onAbandoned();
      return;
    }
    const grace = this.deps.graceMs ?? SILENT_WINDOW_GRACE_MS;
    const silentWait = Date.now() - (this.waitingSince ?? Date.now()) < grace;
    const pending = labels.filter((l) => this.others.get(l) === 'busy' || (!this.others.has(l) && silentWait));
    if (pending.length > 0) {
      if (labels.some((l) => !this.others.has(l)) && this.timer === null) {
        this.timer = setTimeout(() => {
          this.timer = null;
          void this.review();
        }, grace);
      }
      return;
    }
    this.quitting = true;
    this.clearTimer();
    try {
      await this.deps.quitApp();
    } catch {
      this.quitting = false;
      this.stop();
    }
  }
}

export function createQuitCoordinator(label: string, onAbandoned: () => void, graceMs?: number): QuitCoordinator {
  return new QuitCoordinator({
    label,
    emit: (event, payload) => emit(event, payload),
    listen: (event, handler) => listen(event, handler),
    windowLabels: () => listWindowLabels(),
    quitApp: () => invoke('quit_app', {}),
    onAbandoned,
    graceMs,
  });
}
