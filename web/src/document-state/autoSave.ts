// The debounced auto-save timer. Every relevant change starts a new generation; a timer or a save
// answer that belongs to an older generation knows it has been overtaken.
import type { DocumentWindowState } from './state';

/** The fields whose change restarts the wait. */
export function restartsAutoSave(prev: DocumentWindowState, next: DocumentWindowState): boolean {
  return (
    prev.boards !== next.boards ||
    prev.settings !== next.settings ||
    prev.documentHandle !== next.documentHandle ||
    prev.fileRevision !== next.fileRevision ||
    prev.fileConflict !== next.fileConflict ||
    prev.readOnly !== next.readOnly ||
    prev.isDirty !== next.isDirty
  );
}

export class AutoSaveTimer {
  private timer: ReturnType<typeof setTimeout> | null = null;
  private current = 0;

  /** `due` runs after `delayMs` with the generation it was armed in. */
  constructor(private readonly due: (generation: number) => void) {}

  get generation(): number {
    return this.current;
  }

  /** A new generation; armed again only when `armed` holds. */
  restart(armed: boolean, delayMs: number): void {
    this.cancel();
    if (!armed) return;
    const generation = this.current;
    this.timer = setTimeout(() => {
      this.timer = null;
      this.due(generation);
    }, delayMs);
  }

  /** The same generation's save, due again after `delayMs` unless a newer change takes over. */
  postpone(generation: number, delayMs: number): void {
    if (generation !== this.current) return;
    if (this.timer !== null) clearTimeout(this.timer);
    this.timer = setTimeout(() => {
      this.timer = null;
      this.due(generation);
    }, delayMs);
  }

  /** Drops the pending save and makes any answer still on its way an old one. */
  cancel(): void {
    this.current++;
    if (this.timer !== null) clearTimeout(this.timer);
    this.timer = null;
  }

  get pending(): boolean {
    return this.timer !== null;
  }
}
