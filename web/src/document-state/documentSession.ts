// One window's document: its state, and every write of it. Writes run one at a time; the reducer
// only records what the backend answered.
import { createStore, type StoreApi } from 'zustand/vanilla';
import { emit, errorMessage, listen, type DocumentHandle, type FileContent, type FileRevision, type SaveOutcome } from '../bridge';
import { currentWindowLabel } from '../bridge/windows';
import { handlePath, sameDocumentHandle } from '../document-handle';
import { translate } from '../i18n';
import { rememberRecentDocument } from '../recent-documents';
import type { DocumentWindowAction } from './actions';
import { AutoSaveTimer, restartsAutoSave } from './autoSave';
import { rememberBoardPanelWidth, rememberDocumentAppearance, rememberLocation } from './deviceStorage';
import { ExternalChangeWatch, FILE_SAVED_EVENT } from './externalChanges';
import {
  createDocumentBackup,
  readDocumentSnapshot,
  saveDocumentIfUnmodified,
  type Notify,
} from './fileOperations';
import { documentText, keptFrontMatterNotice } from './keptFrontMatter';
import { backgroundReader, type BackgroundRead } from './backgroundRead';
import { rememberWindowDocument } from './windowRecovery';
import { withOpenMarker } from './openMarker';
import { documentWindowReducer } from './reducer';
import { sameRevision } from './revisions';
import { canWriteDocument, initialDocumentWindowState, type DocumentWindowState } from './state';
import { TaskQueue } from './taskQueue';
import { timingMark } from '../timing/userTiming';

export const MANUAL_SAVE_REQUEST_EVENT = 'tessmarch:manual-save-request';
export const NATIVE_SAVE_EVENT = 'native-save';

/** What a failed backup left to decide: the save that was refused. */
export interface BackupFailurePrompt {
  handle: DocumentHandle;
  expectedRevision: FileRevision;
  content: string;
  backupRetention: number;
  message: string;
  busy: boolean;
}

export interface DocumentSessionOptions {
  /** Shows a toast; the workspace window passes its toast host. */
  notify?: Notify;
  windowLabel?: string;
  /** Whether an inline card editor is open, which holds back a reload from disk. */
  isEditingCard?: () => boolean;
  now?: () => Date;
}

export interface OpenOptions {
  readOnly?: boolean;
  /** A read made just before, so the file is not read twice. */
  preloaded?: FileContent;
  /** A document marked open elsewhere opens read-only (the default); false opens it anyway. */
  respectOpenMarker?: boolean;
}

export interface OpenResult {
  readOnly: boolean;
  /** The file's front matter said another window or device has it open. */
  markedOpenElsewhere: boolean;
}

export interface SaveRequest {
  handle: DocumentHandle;
  expected: FileRevision;
  content: string;
  retention: number;
}

let defaultNotify: Notify = () => {};

/** The toast host of the page, for sessions made without their own notifier. */
export function setDocumentToastNotifier(notify: Notify | null): void {
  defaultNotify = notify ?? (() => {});
}

export class DocumentSession {
  readonly store: StoreApi<DocumentWindowState>;
  readonly promptStore: StoreApi<{ prompt: BackupFailurePrompt | null }>;
  readonly queue = new TaskQueue();
  readonly windowLabel: string;
  readonly now: () => Date;
  private readonly autoSave = new AutoSaveTimer((generation) => this.autoSaveDue(generation));
  private readonly watch: ExternalChangeWatch;
  private readonly isEditingCard: () => boolean;
  private readonly notifyOption: Notify | undefined;
  private started = false;
  private stopListening: Array<() => void> = [];
  /** The file's text as this window last read or wrote it. */
  private diskText = '';
  /** The file holds text the model does not, and no backup of it was made yet. */
  private unplacedText = false;
  /** No backup before this moment (ms): it would replace the one that holds unplaced text. */
  private backupHeldUntil = 0;

  constructor(options: DocumentSessionOptions = {}) {
    this.notifyOption = options.notify;
    this.windowLabel = options.windowLabel ?? currentWindowLabel();
    this.isEditingCard = options.isEditingCard ?? (() => false);
    this.now = options.now ?? (() => new Date());
    this.store = createStore<DocumentWindowState>()(() => initialDocumentWindowState());
    this.promptStore = createStore<{ prompt: BackupFailurePrompt | null }>()(() => ({ prompt: null }));
    this.watch = new ExternalChangeWatch(this.windowLabel, () => void this.queue.run(() => this.checkDisk()));
  }

  getState(): DocumentWindowState {
    return this.store.getState();
  }

  notify(text: string): void {
    (this.notifyOption ?? defaultNotify)(text);
  }

  /** Listens for save requests and change notices. */
  start(): void {
    if (this.started) return;
    this.started = true;
    this.watch.start();
    this.watch.follow(this.getState().documentHandle);
    const request = () => void this.manualSave();
    window.addEventListener(MANUAL_SAVE_REQUEST_EVENT, request);
    this.stopListening.push(() => window.removeEventListener(MANUAL_SAVE_REQUEST_EVENT, request));
    this.stopListening.push(listen(NATIVE_SAVE_EVENT, request));
  }

  dispose(): void {
    this.started = false;
    this.autoSave.cancel();
    this.watch.dispose();
    for (const stop of this.stopListening.splice(0)) stop();
  }

  whenIdle(): Promise<void> {
    return this.queue.whenIdle();
  }

  dispatch = (action: DocumentWindowAction): void => {
    const prev = this.store.getState();
    const next = documentWindowReducer(prev, action);
    if (next === prev) return;
    this.store.setState(next, true);
    this.afterChange(prev, next, action);
  };

  cancelPendingAutoSave = (): void => {
    this.autoSave.cancel();
  };

  private afterChange(prev: DocumentWindowState, next: DocumentWindowState, action: DocumentWindowAction): void {
    if (action.type === 'LOAD_FILE' || (action.type === 'UPDATE_SETTINGS' && prev.settings !== next.settings))
      rememberDocumentAppearance(next.settings);
    if (action.type === 'SET_BOARD_PANEL_WIDTH') rememberBoardPanelWidth(next.boardPanelWidth);
    if (
      next.documentHandle &&
      !next.readOnly &&
      (prev.activeBoard !== next.activeBoard ||
        prev.focusedColumnIndex !== next.focusedColumnIndex ||
        prev.documentHandle !== next.documentHandle)
    ) {
      const board = next.boards[next.activeBoard];
      rememberLocation(next.documentHandle, {
        boardName: board?.name ?? null,
        boardIndex: next.activeBoard,
        columnName: board?.columns[next.focusedColumnIndex]?.name ?? null,
        columnIndex: next.focusedColumnIndex,
      });
    }
    if (!sameDocumentHandle(prev.documentHandle, next.documentHandle) && this.started)
      this.watch.follow(next.documentHandle);
    if (restartsAutoSave(prev, next)) this.rearm();
    rememberWindowDocument(this.windowLabel, next);
  }

  // Auto-save

  private armed(state: DocumentWindowState): boolean {
    return state.isDirty && canWriteDocument(state) && state.settings.autoSave && !this.promptStore.getState().prompt;
  }

  private rearm(): void {
    const state = this.getState();
    this.autoSave.restart(this.armed(state), state.settings.autoSaveDelayMs);
  }

  private autoSaveDue(generation: number): void {
    if (generation !== this.autoSave.generation || !this.armed(this.getState())) return;
    const held = this.backupHeldUntil - Date.now();
    if (held > 0) {
      this.autoSave.postpone(generation, held);
      return;
    }
    void this.queue.run(() => this.saveState('auto', generation));
  }

  /** Saves at once when there is anything to save; auto-save need not be on. */
  manualSave = async (): Promise<void> => {
    if (!this.writable()) return;
    this.autoSave.cancel();
    await this.queue.run(() => this.saveState('manual'));
  };

  private writable(): boolean {
    const state = this.getState();
    return state.isDirty && canWriteDocument(state);
  }

  /** An auto-save carries the generation it was armed in; a newer one has taken over from it. */
  private async saveState(kind: 'auto' | 'manual', armedIn?: number): Promise<void> {
    // Checked again: the state may have moved on while earlier work ran.
    if (kind === 'auto' ? armedIn !== this.autoSave.generation || !this.armed(this.getState()) : !this.writable()) return;
    const generation = this.autoSave.generation;
    const state = this.getState();
    const request: SaveRequest = {
      handle: state.documentHandle!,
      expected: state.fileRevision!,
      content: documentText(state),
      retention: state.settings.backupRetention,
    };
    try {
      const outcome = await this.writeModel(request, false);
      this.applyOutcome(outcome, request, generation);
    } catch (error) {
      const key = kind === 'auto' ? 'app.toasts.autoSaveFailed' : 'app.toasts.saveFailed';
      this.notify(translate(key, { message: errorMessage(error) }));
    }
  }

  /**
   * A conditional write of text made from the model. While the file still holds text the model
   * lacks, a backup of the file comes first even when the write skips its own.
   */
  async writeModel(request: SaveRequest, skipBackup: boolean): Promise<SaveOutcome> {
    const carriesUnplacedText = this.unplacedText;
    if (this.unplacedText && skipBackup) {
      try {
        await createDocumentBackup(request.handle, this.diskText, request.retention);
      } catch (error) {
        return { status: 'backupFailed', message: errorMessage(error), revision: request.expected };
      }
    }
    if (!skipBackup) await this.pastHeldBackup();
    const outcome = await saveDocumentIfUnmodified(request.handle, request.expected, request.content, {
      backupRetention: request.retention,
      skipBackup,
    });
    if (outcome.status === 'saved') {
      if (carriesUnplacedText) this.holdBackupThroughThisSecond();
      this.modelWritten(request.content);
    }
    return outcome;
  }

  // Backups are named by the second they were made in, and a later backup in the same second
  // replaces an earlier one. The backup that keeps text the model lacks is the only place that
  // text survives, so the next backup waits for the next second.
  private holdBackupThroughThisSecond(): void {
    this.backupHeldUntil = (Math.floor(Date.now() / 1000) + 1) * 1000;
  }

  private async pastHeldBackup(): Promise<void> {
    const wait = this.backupHeldUntil - Date.now();
    if (wait > 0) await new Promise((resolve) => setTimeout(resolve, wait));
  }

  /** The file now holds exactly the model: any text it held beside it is in a backup. */
  modelWritten(content: string): void {
    this.diskText = content;
    if (!this.unplacedText) return;
    this.unplacedText = false;
    this.notify(translate('app.toasts.unplacedTextBackedUp'));
  }

  applyOutcome(outcome: SaveOutcome, request: SaveRequest, generation: number): void {
    if (outcome.status === 'saved') {
      this.recordSave(outcome.revision, request);
      return;
    }
    // A refusal for a state that has changed since is asked again by the next save.
    if (generation !== this.autoSave.generation) return;
    if (outcome.status === 'conflict') this.dispatch({ type: 'SET_FILE_CONFLICT', kind: 'save-conflict' });
    else this.openPrompt({ ...request, expected: outcome.revision }, outcome.message);
  }

  recordSave(revision: FileRevision, request: Pick<SaveRequest, 'handle' | 'expected' | 'content'>): void {
    this.dispatch({
      type: 'MARK_SAVED',
      revision,
      source: { handle: request.handle, revision: request.expected, content: request.content },
    });
    emit(FILE_SAVED_EVENT, { path: handlePath(request.handle), windowLabel: this.windowLabel }).catch(() => undefined);
  }

  // The backup-failure prompt

  openPrompt(request: SaveRequest, message: string): void {
    this.promptStore.setState({
      prompt: {
        handle: request.handle,
        expectedRevision: request.expected,
        content: request.content,
        backupRetention: request.retention,
        message,
        busy: false,
      },
    });
    this.rearm();
  }

  /** The document stays as it is; the next change arms the auto-save again. */
  closePrompt(): void {
    this.promptStore.setState({ prompt: null });
  }

  setPromptBusy(busy: boolean): void {
    const { prompt } = this.promptStore.getState();
    if (prompt) this.promptStore.setState({ prompt: { ...prompt, busy } });
  }

  // Opening and external changes

  /** Reads (unless given) and opens the document; an editable one is marked open in its file. */
  async openDocument(handle: DocumentHandle, options: OpenOptions = {}): Promise<OpenResult> {
    if (!options.preloaded) backgroundReader().warm();
    const snapshot = options.preloaded ?? (await readDocumentSnapshot(handle));
    const read = await backgroundReader().read(snapshot.content);
    const markedOpenElsewhere = read.document.fileOpen;
    const readOnly = !!options.readOnly || (options.respectOpenMarker !== false && markedOpenElsewhere);
    this.load(handle, snapshot, read, readOnly, !readOnly);
    if (!readOnly) void this.queue.run(() => this.markOpen(handle, snapshot)).catch(() => undefined);
    rememberRecentDocument(handle).catch(() => undefined);
    return { readOnly, markedOpenElsewhere };
  }

  load(handle: DocumentHandle, snapshot: FileContent, read: BackgroundRead, readOnly: boolean, fileOpen: boolean): void {
    timingMark('tessmarch:load-file');
    this.dispatch({
      type: 'LOAD_FILE',
      handle,
      revision: snapshot.revision,
      boards: read.document.boards,
      settings: read.document.settings,
      hasWelcomeScreenSettings: read.document.hasWelcomeScreenSettings,
      readOnly,
      fileOpen,
      keptFrontMatter: read.keptFrontMatter?.text ?? null,
      now: this.now(),
      boardsNormalized: read.boardsNormalized,
    });
    timingMark('tessmarch:load-dispatched');
    this.diskText = snapshot.content;
    // The lines of a kept block are written back, so only the others would be lost.
    const keptLines = read.keptFrontMatter?.lines ?? 0;
    const unread = read.unreadLines.filter((line) => line.line > keptLines);
    this.unplacedText = !readOnly && (unread.length > 0 || read.ignoredFrontMatterKeys.length > 0);
    if (read.keptFrontMatter) this.notify(keptFrontMatterNotice(read.keptFrontMatter.problem));
  }

  /** The file's own text with the open marker set; failures leave the file as it was. */
  private async markOpen(handle: DocumentHandle, snapshot: FileContent): Promise<void> {
    const state = this.getState();
    if (!sameDocumentHandle(state.documentHandle, handle) || state.readOnly) return;
    if (!sameRevision(state.fileRevision, snapshot.revision)) return;
    const text = withOpenMarker(this.diskText, true);
    if (text === null || text === this.diskText) return;
    const outcome = await saveDocumentIfUnmodified(handle, snapshot.revision, text, { skipBackup: true });
    if (outcome.status !== 'saved') return;
    this.diskText = text;
    this.recordSave(outcome.revision, { handle, expected: snapshot.revision, content: text });
  }

  /** After a change notice: reload a clean document, or hold a changed one in conflict. */
  private async checkDisk(): Promise<void> {
    const before = this.getState();
    const handle = before.documentHandle;
    if (!handle || before.fileConflict) return;
    let snapshot: FileContent;
    try {
      snapshot = await readDocumentSnapshot(handle);
    } catch {
      // A file that cannot be read now has nothing to reload; the next save reports it.
      return;
    }
    const state = this.getState();
    if (!sameDocumentHandle(state.documentHandle, handle) || state.fileConflict) return;
    // Our own saves answered this revision; anything else is someone else's change.
    if (sameRevision(snapshot.revision, state.fileRevision)) return;
    if (state.isDirty || this.isEditingCard()) {
      this.dispatch({ type: 'SET_FILE_CONFLICT', kind: 'external-change' });
      return;
    }
    const read = await backgroundReader().read(snapshot.content);
    // The writer may have changed something while a long text was read.
    const now = this.getState();
    if (!sameDocumentHandle(now.documentHandle, handle) || now.fileConflict || !sameRevision(now.fileRevision, state.fileRevision)) return;
    if (now.isDirty || this.isEditingCard()) {
      this.dispatch({ type: 'SET_FILE_CONFLICT', kind: 'external-change' });
      return;
    }
    this.load(handle, snapshot, read, now.documentReadOnly, now.fileOpen);
    this.notify(translate('app.toasts.fileChangedExternally'));
  }

  /** Reads the file again now (the conflict banner's reload). */
  reloadFromDisk(): Promise<void> {
    return this.queue.run(async () => {
      const state = this.getState();
      if (!state.documentHandle) return;
      const handle = state.documentHandle;
      const snapshot = await readDocumentSnapshot(handle);
      const read = await backgroundReader().read(snapshot.content);
      const now = this.getState();
      if (!sameDocumentHandle(now.documentHandle, handle)) return;
      this.load(handle, snapshot, read, now.documentReadOnly, now.fileOpen);
    });
  }

  /** The file's text as this window last read or wrote it. */
  get lastDiskText(): string {
    return this.diskText;
  }

  /** A write of the file's own text (not the model's) landed. */
  fileTextWritten(text: string): void {
    this.diskText = text;
  }
}

export function createDocumentSession(options: DocumentSessionOptions = {}): DocumentSession {
  return new DocumentSession(options);
}
