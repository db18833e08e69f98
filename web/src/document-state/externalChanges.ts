// Notices that the document's file may have changed: the shell's watch on the file and other
// windows' saves of the same path, debounced together. Whether anything changed is decided by the
// caller, from the file's revision.
import { listen, watchFile, type DocumentHandle } from '../bridge';
import { handlePath } from '../document-handle';

export const FILE_SAVED_EVENT = 'document:file-saved';
export const CHANGE_NOTICE_DEBOUNCE_MS = 500;

export interface FileSavedPayload {
  path: string;
  windowLabel: string;
}

export class ExternalChangeWatch {
  private timer: ReturnType<typeof setTimeout> | null = null;
  private stopWatch: (() => void) | null = null;
  private token = 0;
  private path = '';
  private stopListening: (() => void) | null = null;

  constructor(
    private readonly windowLabel: string,
    private readonly onChange: () => void,
  ) {}

  start(): void {
    this.stopListening = listen<Partial<FileSavedPayload>>(FILE_SAVED_EVENT, (payload) => {
      // Our own saves are known from their answers already.
      if (!payload || payload.windowLabel === this.windowLabel) return;
      if (this.path !== '' && payload.path === this.path) this.notice();
    });
  }

  /** Watches the document's file from now on (nothing for no document). */
  follow(handle: DocumentHandle | null): void {
    const token = ++this.token;
    this.stopWatch?.();
    this.stopWatch = null;
    this.clearTimer();
    this.path = handlePath(handle);
    if (this.path === '') return;
    watchFile(this.path, () => this.notice()).then(
      (stop) => {
        if (token === this.token) this.stopWatch = stop;
        else stop();
      },
      () => {
        // Without a watch, saves made by other windows of this application still arrive.
      },
    );
  }

  dispose(): void {
    this.token++;
    this.stopWatch?.();
    this.stopWatch = null;
    this.stopListening?.();
    this.stopListening = null;
    this.clearTimer();
  }

  private notice(): void {
    this.clearTimer();
    this.timer = setTimeout(() => {
      this.timer = null;
      this.onChange();
    }, CHANGE_NOTICE_DEBOUNCE_MS);
  }

  private clearTimer(): void {
    if (this.timer !== null) clearTimeout(this.timer);
    this.timer = null;
  }
}
