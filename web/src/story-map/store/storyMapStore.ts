// The story map of one open document: loaded from its side file and restored against the
// document in the layout worker, kept attached while the document is edited, with its own layout
// undo, and saved through the document's save queue with recovery copies.
import { invoke, type DocumentHandle } from '../../bridge';
import { handleDocumentKey } from '../../document-handle/handles';
import { TOO_MANY_NODES } from '../model/encode';
import { copyKeyed, keyed, MAX_NODES } from '../model/ids';
import { neededSelectionIdentity } from '../model/read';
import { COMPACT_FROM } from '../model/ranges';
import { normalizePreferences, type StoryMapPreferences } from '../model/preferences';
import { BoardReconciler } from '../model/reconciler';
import { presentationOf, type ResetOptions } from '../model/reset';
import { restoreLayout } from '../model/restore';
import { signature } from '../model/signature';
import type { MapViewport, SavedSelection, StoryMapLayout } from '../model/types';
import { fitViewport } from '../model/viewport';
import type { MapBoard } from '../model/walk';
import { LayoutWorkerClient } from '../worker/layoutClient';
import { defaultStorage, savedViewport, saveViewport, storedPreferenceDefaults } from './devicePreferences';
import { DOCUMENT_CHANGED, RECOVERY_DAMAGED, shownError, storageIssueOf, type StorageIssue } from './messages';
import { deleteMapRecovery, mapRecoveryKey, readMapRecovery, writeMapRecovery, type MapRecoveryCopy } from './recoveryStore';
import { loadInProgress, registerQueue, trackLoad, unregisterQueue } from './registry';
import { MapSaveQueue, type SaveStatus } from './saveQueue';
import { translate } from '../../i18n';

export const UNDO_LIMIT = 50;
// User Timing measures, so that the map's share of opening and editing a large document can be told apart.
export const RESTORE_MEASURE = 'tessmarch:story-map-restore';
export const RECONCILE_MEASURE = 'tessmarch:story-map-reconcile';

function measureSince(name: string, start: number, detail: unknown): void {
  try {
    performance.measure(name, { start, detail });
  } catch {
    // Timing is optional.
  }
}
const CROWDED_ZOOM = 0.22;

export interface MapBridge {
  read(handle: DocumentHandle): Promise<string | null>;
  write(handle: DocumentHandle, expected: string | null, content: string, preserve: boolean): Promise<void>;
}

export interface MapRecoveryAccess {
  read(key: string): Promise<MapRecoveryCopy | null>;
  write(key: string, copy: MapRecoveryCopy): Promise<boolean>;
  delete(key: string): Promise<void>;
}

export const desktopMapBridge: MapBridge = {
  read: (handle) => invoke('read_story_map', { handle }),
  write: async (handle, expected, content, preserve) => {
    await invoke('write_story_map', { handle, expected, content, preserve });
  },
};

const databaseRecovery: MapRecoveryAccess = { read: readMapRecovery, write: writeMapRecovery, delete: deleteMapRecovery };

export interface StoryMapStoreOptions {
  handle: DocumentHandle;
  boards(): readonly MapBoard[];
  readOnly(): boolean;
  bridge?: MapBridge;
  recovery?: MapRecoveryAccess;
  createClient?: () => LayoutWorkerClient;
  storage?: Storage | null;
  /** One animation frame and a timer turn. */
  settle?: () => Promise<void>;
}

export interface StoryMapState {
  layout: StoryMapLayout | null;
  loading: boolean;
  error: string | null;
  notice: string | null;
  saved: boolean;
  protectedFile: boolean;
  storageIssue: StorageIssue | null;
  recovery: string | null;
  replacing: boolean;
  canvasRevision: number;
  canUndo: boolean;
  canRedo: boolean;
  canUndoSelections: boolean;
  canRedoSelections: boolean;
}

const PERSISTENT = ['nodes', 'identity', 'orderDirty', 'preferences', 'savedSelections', 'selectionIdentity', 'fittedOrder', 'fallbackBoardId', 'fallbackColumnId'] as const;

function onlyViewportChanged(a: StoryMapLayout | null, b: StoryMapLayout): boolean {
  return !!a && PERSISTENT.every((key) => a[key] === b[key]);
}

function isFormatVersionOne(text: string | null): boolean {
  return text !== null && /"formatVersion"\s*:\s*1(?![\d.eE])/.test(text);
}

function messageOf(error: unknown): string {
  return error instanceof Error ? error.message : String(error);
}

function defaultSettle(): Promise<void> {
  return new Promise((resolve) => {
    const next = () => setTimeout(resolve, 0);
    if (typeof requestAnimationFrame === 'function') requestAnimationFrame(next);
    else next();
  });
}

class Invalidated extends Error {}

type SelectionSnapshot = Pick<StoryMapLayout, 'savedSelections' | 'selectionIdentity'>;

export class StoryMapStore {
  readonly documentKey: string;
  private state: StoryMapState = {
    layout: null,
    loading: true,
    error: null,
    notice: null,
    saved: true,
    protectedFile: false,
    storageIssue: null,
    recovery: null,
    replacing: false,
    canvasRevision: 0,
    canUndo: false,
    canRedo: false,
    canUndoSelections: false,
    canRedoSelections: false,
  };
  private listeners = new Set<() => void>();
  private queue: MapSaveQueue | null = null;
  private deferWrites: ((write: () => void) => void) | null = null;
  private client: LayoutWorkerClient;
  private replacementClient: LayoutWorkerClient | null = null;
  private readonly reconciler = new BoardReconciler();
  private baseline: readonly MapBoard[] | null = null;
  private undoStack: StoryMapLayout[] = [];
  private redoStack: StoryMapLayout[] = [];
  private selectionUndo: SelectionSnapshot[] = [];
  private selectionRedo: SelectionSnapshot[] = [];
  private loadToken = 0;
  private following: Promise<void> | null = null;
  private oversized = false;
  private followAgain = false;
  private closed = false;
  private readonly bridge: MapBridge;
  private readonly recoveryAccess: MapRecoveryAccess;
  private readonly storage: Storage | null;

  readonly handle: DocumentHandle;

  constructor(private readonly o: StoryMapStoreOptions) {
    this.handle = o.handle;
    this.documentKey = handleDocumentKey(o.handle);
    this.bridge = o.bridge ?? desktopMapBridge;
    this.recoveryAccess = o.recovery ?? databaseRecovery;
    this.storage = o.storage === undefined ? defaultStorage() : o.storage;
    this.client = (o.createClient ?? (() => new LayoutWorkerClient()))();
  }

  // --- state ---

  getState(): StoryMapState {
    return this.state;
  }

  subscribe(listener: () => void): () => void {
    this.listeners.add(listener);
    return () => this.listeners.delete(listener);
  }

  get layout(): StoryMapLayout | null {
    return this.state.layout;
  }

  private set(patch: Partial<StoryMapState>): void {
    this.state = {
      ...this.state,
      ...patch,
      canUndo: this.undoStack.length > 0,
      canRedo: this.redoStack.length > 0,
      canUndoSelections: this.selectionUndo.length > 0,
      canRedoSelections: this.selectionRedo.length > 0,
    };
    for (const listener of [...this.listeners]) listener();
  }

  private get recoveryKey(): string {
    return mapRecoveryKey(this.documentKey);
  }

  // --- loading ---

  load(): Promise<void> {
    const token = ++this.loadToken;
    const previous = loadInProgress(this.documentKey);
    const run = this.runLoad(token, previous);
    trackLoad(this.documentKey, run);
    return run;
  }

  reload(): Promise<void> {
    return this.load();
  }

  private stale(token: number): boolean {
    return this.closed || token !== this.loadToken;
  }

  private async runLoad(token: number, previous: Promise<void>): Promise<void> {
    await previous;
    if (this.queue) await this.queue.flush().catch(() => undefined);
    if (this.stale(token)) return;
    this.set({ loading: true });
    let raw: string | null;
    try {
      raw = await this.bridge.read(this.o.handle);
    } catch (error) {
      await this.loadWithoutDisk(token, messageOf(error));
      return;
    }
    const copy = await this.recoveryAccess.read(this.recoveryKey);
    if (this.stale(token)) return;
    let boards = this.o.boards();
    const baseline = this.baseline ?? undefined;
    const restoreStart = performance.now();
    const disk = await this.client.restore(boards, raw, baseline);
    measureSince(RESTORE_MEASURE, restoreStart, { nodes: Object.keys(disk.layout.nodes).length });
    if (this.stale(token)) return;
    let chosen = disk.layout;
    let chosenText = raw;
    let protectedFile = !disk.valid;
    let offered: string | null = null;
    let recovered = false;
    if (copy) {
      if (copy.content === raw) await this.recoveryAccess.delete(this.recoveryKey);
      else {
        const fromCopy = await this.client.restore(boards, copy.content, baseline);
        if (this.stale(token)) return;
        if (fromCopy.valid && copy.base === signature(raw ?? '')) {
          chosen = fromCopy.layout;
          chosenText = copy.content;
          recovered = true;
        } else if (fromCopy.valid) {
          offered = copy.content;
          protectedFile = true;
        }
      }
    }
    if (this.o.boards() !== boards) {
      const before = boards;
      boards = this.o.boards();
      chosen = (await this.client.restore(boards, chosenText, before)).layout;
      if (this.stale(token)) return;
    }
    this.settleLoaded(chosen, boards, {
      expected: raw,
      protectedFile,
      offered,
      recovered,
      preserve: isFormatVersionOne(raw),
    });
  }

  /** The side file could not be read: a fresh preview, or the recovery copy's layout. */
  private async loadWithoutDisk(token: number, message: string): Promise<void> {
    const issue = storageIssueOf(message);
    const copy = await this.recoveryAccess.read(this.recoveryKey);
    if (this.stale(token)) return;
    const boards = this.o.boards();
    let answer = copy ? await this.client.restore(boards, copy.content) : null;
    if (!answer?.valid) answer = await this.client.restore(boards, null);
    if (this.stale(token)) return;
    const protectedFile = issue !== 'folderAccess';
    this.settleLoaded(answer.layout, boards, { expected: null, protectedFile, offered: null, recovered: !!copy, preserve: false, noWrite: true });
    this.set({ storageIssue: issue, error: issue === 'folderAccess' ? null : shownError(message) });
  }

  private settleLoaded(
    layout: StoryMapLayout,
    boards: readonly MapBoard[],
    how: { expected: string | null; protectedFile: boolean; offered: string | null; recovered: boolean; preserve: boolean; noWrite?: boolean },
  ): void {
    let next: StoryMapLayout = { ...layout, preferences: layout.preferences ?? storedPreferenceDefaults(this.storage) };
    const onDevice = savedViewport(this.storage, this.documentKey);
    if (onDevice) next.viewport = onDevice;
    const large = Object.keys(next.nodes).length >= COMPACT_FROM;
    if (how.recovered && large && (next.viewport?.zoom ?? 1) < CROWDED_ZOOM) {
      next = { ...next, viewport: fitViewport(next, null) };
      saveViewport(this.storage, this.documentKey, next.viewport);
    }
    this.baseline = boards;
    this.reconciler.reset(boards);
    this.undoStack = [];
    this.redoStack = [];
    this.selectionUndo = [];
    this.selectionRedo = [];
    const old = this.queue;
    if (old) unregisterQueue(this.documentKey, old);
    // A map beyond what the side file may hold is shown but never saved: a save could only fail,
    // and a failing save would keep the window from closing.
    this.oversized = Object.keys(next.nodes).length > MAX_NODES;
    const paused = how.protectedFile || !!how.noWrite || this.oversized;
    this.queue = this.makeQueue(how.expected, paused);
    const notice = how.offered
      ? translate('storyMap.messages.recoveryOffered')
      : how.protectedFile
        ? translate('storyMap.messages.protected')
        : null;
    this.set({
      layout: next,
      loading: false,
      error: null,
      notice,
      saved: true,
      protectedFile: how.protectedFile,
      storageIssue: null,
      recovery: how.offered,
    });
    if (this.oversized) {
      this.set({ error: shownError(TOO_MANY_NODES) });
      return;
    }
    if (!paused && !this.o.readOnly()) {
      this.queue.enqueue(this.encoder(next), how.preserve && large);
    } else if (how.noWrite && how.recovered) {
      // Changes made without access stay in the recovery store until it is granted.
      this.queue.enqueue(this.encoder(next));
    }
  }

  /** Lets the canvas put debounced writes off while its gestures run (null: write when due).
   *  Flushes never wait. */
  deferSavesWith(defer: ((write: () => void) => void) | null): void {
    this.deferWrites = defer;
  }

  private makeQueue(expected: string | null, paused: boolean): MapSaveQueue {
    const queue = new MapSaveQueue({
      expected,
      paused,
      write: (exp, content, preserve) => this.bridge.write(this.o.handle, exp, content, preserve),
      keepRecovery: (copy) => this.recoveryAccess.write(this.recoveryKey, copy),
      dropRecovery: () => this.recoveryAccess.delete(this.recoveryKey),
      signature,
      onStatus: (status) => this.onSaveStatus(queue, status),
      whenIdle: (write) => (this.deferWrites ? this.deferWrites(write) : write()),
    });
    registerQueue(this.documentKey, queue);
    return queue;
  }

  private onSaveStatus(queue: MapSaveQueue, status: SaveStatus): void {
    if (queue !== this.queue || this.closed) return;
    if (status.folderAccess) this.set({ saved: false, storageIssue: 'folderAccess' });
    else if (status.saved) this.set({ saved: true, error: null, storageIssue: null });
    else this.set({ saved: false, error: status.error === null ? this.state.error : shownError(status.error) });
  }

  private encoder(layout: StoryMapLayout): () => Promise<string> {
    return () => this.client.encode(layout);
  }

  // --- editing ---

  update(layout: StoryMapLayout, recordUndo = false, keepPreferences = true): void {
    if (this.state.replacing || this.closed) return;
    const current = this.state.layout;
    const next = keepPreferences && current ? { ...layout, preferences: current.preferences } : layout;
    if (recordUndo && current) {
      this.undoStack.push(current);
      if (this.undoStack.length > UNDO_LIMIT) this.undoStack.shift();
      this.redoStack = [];
    }
    saveViewport(this.storage, this.documentKey, next.viewport);
    const viewportOnly = onlyViewportChanged(current, next);
    this.set({ layout: next });
    if (viewportOnly || this.o.readOnly() || !this.queue) return;
    if (Object.keys(next.nodes).length > MAX_NODES) {
      this.oversized = true;
      this.set({ error: shownError(TOO_MANY_NODES) });
      return;
    }
    if (this.oversized) {
      // Back within the limit: saving resumes where it was left.
      this.oversized = false;
      this.queue.paused = this.state.protectedFile || this.state.storageIssue !== null;
      this.set({ error: null });
    }
    this.queue.enqueue(this.encoder(next));
  }

  updateViewport(viewport: MapViewport): void {
    const current = this.state.layout;
    if (current) this.update({ ...current, viewport });
  }

  updatePreferences(change: (old: StoryMapPreferences) => StoryMapPreferences): void {
    const current = this.state.layout;
    if (!current) return;
    const preferences = normalizePreferences(change(current.preferences ?? storedPreferenceDefaults(this.storage)));
    this.update({ ...current, preferences }, false, false);
  }

  undo(redo = false): void {
    const current = this.state.layout;
    const from = redo ? this.redoStack : this.undoStack;
    const to = redo ? this.undoStack : this.redoStack;
    const popped = from.pop();
    if (!popped || !current) return;
    to.push(current);
    if (to.length > UNDO_LIMIT) to.shift();
    const withSets = { ...popped, savedSelections: current.savedSelections, selectionIdentity: current.selectionIdentity };
    const restored = restoreLayout(this.o.boards(), withSets, { includeSelections: true });
    for (const id of Object.keys(restored.nodes)) {
      const editor = current.nodes[id]?.editorSize;
      const node = restored.nodes[id]!;
      if (editor) restored.nodes[id] = { ...node, editorSize: editor };
      else if (node.editorSize) {
        const { editorSize: _drop, ...rest } = node;
        restored.nodes[id] = rest;
      }
    }
    this.update({ ...restored, viewport: current.viewport, preferences: current.preferences });
  }

  /** Every set edit: the previous sets go to the selection history, the signatures follow the cards now named. */
  changeSelections(selections: SavedSelection[]): void {
    const current = this.state.layout;
    if (!current) return;
    this.selectionUndo.push({ savedSelections: current.savedSelections, selectionIdentity: current.selectionIdentity });
    if (this.selectionUndo.length > UNDO_LIMIT) this.selectionUndo.shift();
    this.selectionRedo = [];
    const selectionIdentity = neededSelectionIdentity(selections, current.identity, current.selectionIdentity ?? keyed());
    this.update({ ...current, savedSelections: selections, selectionIdentity });
  }

  undoSelections(redo = false): void {
    const current = this.state.layout;
    const from = redo ? this.selectionRedo : this.selectionUndo;
    const to = redo ? this.selectionUndo : this.selectionRedo;
    if (!current || from.length === 0) return;
    const popped = from.pop()!;
    to.push({ savedSelections: current.savedSelections, selectionIdentity: current.selectionIdentity });
    if (to.length > UNDO_LIMIT) to.shift();
    // Signatures of both snapshots are kept, so cards named by either can still be found.
    const merged = copyKeyed(current.selectionIdentity);
    for (const id of Object.keys(popped.selectionIdentity ?? {})) merged[id] = popped.selectionIdentity![id]!;
    const selectionIdentity = neededSelectionIdentity(popped.savedSelections, current.identity, merged);
    this.update({ ...current, savedSelections: popped.savedSelections, selectionIdentity });
  }

  /** The document's boards changed: keep the layout attached. A change of structure is restored
   * in the worker; changes arriving meanwhile are folded into one more restore afterwards. */
  followBoards(boards: readonly MapBoard[]): void {
    const current = this.state.layout;
    if (!current || this.state.replacing || this.state.loading || this.closed) return;
    if (this.following) {
      this.followAgain = true;
      return;
    }
    const start = performance.now();
    const prepared = this.reconciler.prepare(boards, current);
    if (prepared.structureChanged) {
      this.undoStack = [];
      this.redoStack = [];
    }
    if (!prepared.needsRestore) {
      measureSince(RECONCILE_MEASURE, start, { structureChanged: prepared.structureChanged });
      if (prepared.layout !== current) this.update(prepared.layout);
      else this.set({});
      return;
    }
    const token = this.loadToken;
    const run = (async () => {
      const text = await this.client.encode(prepared.layout);
      const answer = await this.client.restore(boards, text);
      if (this.stale(token) || this.state.replacing) return;
      measureSince(RECONCILE_MEASURE, start, { structureChanged: true });
      this.update({ ...answer.layout, viewport: this.state.layout?.viewport ?? answer.layout.viewport });
    })();
    this.following = run
      .catch((error: unknown) => {
        // The layout stays as it was; the next change restores in full.
        this.reconciler.invalidate();
        this.set({ error: shownError(messageOf(error)) });
      })
      .finally(() => {
        this.following = null;
        if (!this.followAgain) return;
        this.followAgain = false;
        if (this.o.boards() !== boards) this.followBoards(this.o.boards());
      });
  }

  /** Resolves once the layout follows the boards it was last given. */
  async settled(): Promise<void> {
    while (this.following) await this.following;
  }

  // --- saving ---

  flush(): Promise<void> {
    return this.queue ? this.queue.flush() : Promise.resolve();
  }

  /** Whether the unsaved map is held in the recovery store. */
  get hasRecoveryCopy(): boolean {
    return !!this.queue?.hasRecovery;
  }

  // --- replacement ---

  reset(options: ResetOptions = {}): Promise<void> {
    return this.replace(async (client, boards) => {
      const current = this.state.layout!;
      const fresh = await client.reset(boards, presentationOf(current), options);
      return { ...fresh, savedSelections: current.savedSelections, selectionIdentity: current.selectionIdentity, preferences: current.preferences };
    }, false);
  }

  restoreRecovery(): Promise<void> {
    const text = this.state.recovery;
    return this.replace(async (client, boards) => {
      if (text === null) throw new Error(RECOVERY_DAMAGED);
      const answer = await client.restore(boards, text);
      if (!answer.valid) throw new Error(RECOVERY_DAMAGED);
      return { ...answer.layout, viewport: fitViewport(answer.layout, null) };
    }, true);
  }

  cancelReplacement(): void {
    this.replacementClient?.dispose();
  }

  private async replace(produce: (client: LayoutWorkerClient, boards: readonly MapBoard[]) => Promise<StoryMapLayout>, restoring: boolean): Promise<void> {
    const queue = this.queue;
    const current = this.state.layout;
    if (this.o.readOnly() || !current || !queue || this.state.replacing || this.replacementClient) return;
    const client = (this.o.createClient ?? (() => new LayoutWorkerClient()))();
    this.replacementClient = client;
    this.set({ replacing: true, error: null });
    const boards = this.o.boards();
    const check = () => {
      if (this.o.boards() !== boards || this.o.readOnly() || this.closed) throw new Invalidated(DOCUMENT_CHANGED);
    };
    try {
      await (this.o.settle ?? defaultSettle)();
      check();
      const next = await produce(client, boards);
      check();
      // The arrangement being replaced reaches the disk first, and the text it replaces is kept.
      const wasPaused = queue.paused;
      queue.paused = false;
      try {
        queue.enqueue(this.encoder(current), true);
        await queue.flush();
      } catch (error) {
        queue.paused = wasPaused;
        throw error;
      }
      check();
      const preferences = restoring ? (next.preferences ?? current.preferences) : current.preferences;
      const layout = { ...next, preferences };
      this.undoStack = [current];
      this.redoStack = [];
      this.baseline = boards;
      this.reconciler.reset(boards);
      if (restoring) {
        this.selectionUndo = [];
        this.selectionRedo = [];
      }
      saveViewport(this.storage, this.documentKey, layout.viewport);
      this.set({ layout, protectedFile: false, recovery: null, notice: null, canvasRevision: this.state.canvasRevision + 1 });
      queue.enqueue(this.encoder(layout), true);
      await queue.flush();
    } catch (error) {
      const message = error instanceof Invalidated ? DOCUMENT_CHANGED : messageOf(error);
      this.set({ error: shownError(message) });
    } finally {
      client.dispose();
      if (this.replacementClient === client) this.replacementClient = null;
      this.set({ replacing: false });
    }
  }

  // --- lifecycle ---

  async close(): Promise<void> {
    this.closed = true;
    this.loadToken++;
    this.replacementClient?.dispose();
    const queue = this.queue;
    if (queue) {
      await queue.flush().catch(() => undefined);
      queue.cancelTimer();
      unregisterQueue(this.documentKey, queue);
    }
    this.client.dispose();
    this.listeners.clear();
  }
}
