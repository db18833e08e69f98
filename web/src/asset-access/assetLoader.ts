// The window's asset loader: one status per media reference, shared by every card of the window,
// the preparations in flight, and the project access state with its prompt. On the desktop every
// asset is ready at once (the media protocol decides whether the file is there); on platforms
// with folder grants the backend is asked first.
import { errorMessage, invoke, type CommandResult, type DocumentHandle } from '../bridge';
import { absoluteAssetPath } from '../card-content/mediaPaths';
import { assetStatusKey } from './assetKeys';
import { probeAssetUrl, type AssetProbe } from './assetProbe';
import { assetUrlOfPath, withAssetRevision } from './assetUrl';
import { placeRefusalOfMessage, placeRefusalOfReference } from './placeRefusal';
import { collectPreloadReferences, type PreloadBoard } from './preloadReferences';
import type { AssetLoadState, AssetRequest, ProjectAccessState } from './types';

export const MAX_PREPARE_ATTEMPTS = 8;
export const DOWNLOAD_TIMED_OUT = 'Cloud download did not finish in time';
export const PREPARATION_FAILED = 'Asset preparation failed';
export const MEDIA_STILL_BUSY = 'This media file is not available yet. Retry when it is available locally.';
export const MEDIA_UNREADABLE = 'The media file could not be shown';
/** Loads of one reference after a failure before it counts as broken. */
export const MAX_LOAD_RETRIES = 30;
// A file that was served fine to the probe but still failed to show is most likely damaged.
const MAX_SERVED_RETRIES = 2;

/** What a card does after its media failed to load: try again after a pause, or nothing (the status changed). */
export type LoadRecovery = { retryInMs: number } | { retryInMs: null };

type PreparedAsset = CommandResult<'prepare_asset'>;
type StatusListener = (state: AssetLoadState | undefined) => void;

// Statuses that stay until forced; "failed" and "preparing" are asked again.
const SETTLED = new Set<AssetLoadState['status']>(['ready', 'missing', 'offline', 'permissionRequired', 'refused']);

export interface AssetAccessOptions {
  /** The platform flag: folder grants and downloads exist only there. */
  ios: boolean;
  /** How a failed load is examined; a HEAD request by default. */
  probe?: (url: string) => Promise<AssetProbe>;
}

export type AssetAccess = ReturnType<typeof createAssetAccess>;

export function createAssetAccess(options: AssetAccessOptions) {
  const statuses = new Map<string, AssetLoadState>();
  const inFlight = new Map<string, Promise<AssetLoadState>>();
  const requests = new Map<string, AssetRequest>();
  const listeners = new Map<string, Set<StatusListener>>();
  let projectAccess: ProjectAccessState = 'unknown';
  const accessListeners = new Set<(state: ProjectAccessState) => void>();
  const promptListeners = new Set<() => void>();

  function store(key: string, state: AssetLoadState): AssetLoadState {
    statuses.set(key, state);
    for (const listener of [...(listeners.get(key) ?? [])]) listener(state);
    return state;
  }

  function keyOf(request: AssetRequest): string {
    return assetStatusKey(request.handle, request.documentPath, request.boardName, request.assetPath);
  }

  // The path the reference names on disk; null when it names nothing usable.
  function directPath(request: AssetRequest): string | null {
    if (request.documentPath === '') return null;
    return absoluteAssetPath(request.documentPath, request.boardName, request.assetPath);
  }

  function stored(key: string, answer: PreparedAsset): AssetLoadState | null {
    switch (answer.status) {
      case 'ready':
        return store(key, {
          status: 'ready',
          src: withAssetRevision(assetUrlOfPath(answer.absolutePath ?? ''), answer.revision),
          filePath: answer.absolutePath,
          revision: answer.revision,
          downloadRequired: answer.downloadRequired,
        });
      case 'downloading':
        return null;
      case 'missing':
      case 'offline':
        return store(key, { status: answer.status });
      case 'permissionRequired':
        setProjectAccessState('missing');
        return store(key, { status: 'permissionRequired' });
      default: {
        const message = (answer as { message?: unknown }).message;
        const refused = typeof message === 'string' ? placeRefusalOfMessage(message) : null;
        if (refused) return store(key, { status: 'refused', reason: refused });
        return store(key, { status: 'failed', error: typeof message === 'string' && message ? message : PREPARATION_FAILED });
      }
    }
  }

  async function load(key: string, request: AssetRequest, handle: DocumentHandle): Promise<AssetLoadState> {
    // One attempt after the other: a file still downloading is simply asked about again.
    for (let attempt = 0; attempt < MAX_PREPARE_ATTEMPTS; attempt++) {
      let answer: PreparedAsset;
      try {
        answer = await invoke('prepare_asset', { handle, assetPath: request.assetPath, boardName: request.boardName });
      } catch (error) {
        return store(key, { status: 'failed', error: errorMessage(error) });
      }
      const state = stored(key, answer);
      if (state) return state;
    }
    return store(key, { status: 'failed', error: DOWNLOAD_TIMED_OUT });
  }

  function prepareAssetStatus(request: AssetRequest, { force = false }: { force?: boolean } = {}): Promise<AssetLoadState> {
    const key = keyOf(request);
    requests.set(key, request);
    const refused = placeRefusalOfReference(request.assetPath);
    if (refused) return Promise.resolve(store(key, { status: 'refused', reason: refused }));
    if (!options.ios || !request.handle) {
      const path = directPath(request);
      if (path === null) return Promise.resolve(store(key, { status: 'missing' }));
      return Promise.resolve(store(key, { status: 'ready', src: assetUrlOfPath(path), filePath: path }));
    }
    const running = inFlight.get(key);
    if (running) return running;
    const current = statuses.get(key);
    if (current && !force && SETTLED.has(current.status)) return Promise.resolve(current);
    store(key, { status: 'preparing' });
    const started = load(key, request, request.handle).finally(() => inFlight.delete(key));
    inFlight.set(key, started);
    return started;
  }

  // The backend's own view of a reference whose URL was refused: it grants a file that exists
  // in the asset folder (one added since the document was opened) and gives its revision.
  async function confirmWithBackend(key: string, request: AssetRequest, shown: string, probe: AssetProbe): Promise<LoadRecovery> {
    if (!request.handle) {
      const refusedAs = probe.kind === 'refused' ? probe.status : 0;
      store(key, refusedAs === 404 ? { status: 'missing' } : { status: 'failed', error: MEDIA_UNREADABLE });
      return { retryInMs: null };
    }
    let answer: PreparedAsset;
    try {
      answer = await invoke('prepare_asset', { handle: request.handle, assetPath: request.assetPath, boardName: request.boardName });
    } catch (error) {
      store(key, { status: 'failed', error: errorMessage(error) });
      return { retryInMs: null };
    }
    if (answer.status === 'ready') {
      const src = withAssetRevision(assetUrlOfPath(answer.absolutePath ?? ''), answer.revision);
      // The same URL refused twice will not load a third time.
      if (src === shown) {
        store(key, { status: 'failed', error: MEDIA_UNREADABLE });
        return { retryInMs: null };
      }
      stored(key, answer);
      return { retryInMs: null };
    }
    if (answer.status === 'downloading') return { retryInMs: 1000 };
    stored(key, answer);
    return { retryInMs: null };
  }

  /**
   * Called by a card whose ready media failed to load (`attempt` counts the loads so far):
   * a busy protocol means another try after its pause; a refusal is put to the backend, which
   * either grants the file or names its status.
   */
  async function recoverAssetLoad(key: string, attempt: number): Promise<LoadRecovery> {
    const current = statuses.get(key);
    const request = requests.get(key);
    if (current?.status !== 'ready' || !request) return { retryInMs: null };
    const probe = await (options.probe ?? probeAssetUrl)(current.src);
    // Another card or a retry changed the status meanwhile: it is the one to show.
    if (statuses.get(key) !== current) return { retryInMs: null };
    if (probe.kind === 'busy') {
      if (attempt < MAX_LOAD_RETRIES) return { retryInMs: probe.retryAfterMs };
      store(key, { status: 'failed', error: MEDIA_STILL_BUSY });
      return { retryInMs: null };
    }
    if (probe.kind === 'served') {
      if (attempt < MAX_SERVED_RETRIES) return { retryInMs: 0 };
      store(key, { status: 'failed', error: MEDIA_UNREADABLE });
      return { retryInMs: null };
    }
    return confirmWithBackend(key, request, current.src, probe);
  }

  function getAssetStatus(key: string): AssetLoadState | undefined {
    return statuses.get(key);
  }

  function subscribeAssetStatus(key: string, listener: StatusListener): () => void {
    let set = listeners.get(key);
    if (!set) listeners.set(key, (set = new Set()));
    set.add(listener);
    return () => {
      set.delete(listener);
      if (set.size === 0 && listeners.get(key) === set) listeners.delete(key);
    };
  }

  function retryAssetStatus(key: string): Promise<AssetLoadState> | undefined {
    const request = requests.get(key);
    return request ? prepareAssetStatus(request, { force: true }) : undefined;
  }

  function retryBlockedAssets(): void {
    for (const [key, request] of [...requests]) {
      const status = statuses.get(key)?.status;
      if (status === 'permissionRequired' || status === 'failed') void prepareAssetStatus(request, { force: true });
    }
  }

  function resetAssetStatuses(): void {
    const keys = [...statuses.keys()];
    statuses.clear();
    requests.clear();
    for (const key of keys) for (const listener of [...(listeners.get(key) ?? [])]) listener(undefined);
    setProjectAccessState('unknown');
  }

  async function resolveAssetFilePath(
    handle: DocumentHandle | null,
    documentPath: string,
    assetPath: string,
    boardName: string,
  ): Promise<string> {
    const request = { handle, documentPath, assetPath, boardName };
    if (!options.ios || !handle) {
      const path = directPath(request);
      if (path === null) throw new Error('Asset is not available (missing)');
      return path;
    }
    const state = await prepareAssetStatus(request);
    if (state.status === 'ready') return state.filePath;
    throw new Error(state.status === 'failed' ? state.error : `Asset is not available (${state.status})`);
  }

  async function preloadDocumentAssets(
    boards: readonly PreloadBoard[],
    handle: DocumentHandle | null,
    documentPath: string,
    { concurrency = 3 }: { concurrency?: number } = {},
  ): Promise<void> {
    if (!options.ios) return;
    const references = collectPreloadReferences(boards);
    if (references.length === 0) return;
    let next = 0;
    const worker = async () => {
      while (next < references.length) {
        const { boardName, reference } = references[next++]!;
        try {
          const state = await prepareAssetStatus({ handle, documentPath, assetPath: reference, boardName });
          // Without a grant every further file would fail the same way.
          if (state.status === 'permissionRequired') return;
        } catch {
          // A reference that cannot be prepared is shown as such when its card renders.
        }
      }
    };
    const workers = Math.min(Math.max(1, Math.floor(concurrency)), references.length);
    await Promise.all(Array.from({ length: workers }, worker));
  }

  function setProjectAccessState(state: ProjectAccessState): void {
    if (state === projectAccess) return;
    projectAccess = state;
    for (const listener of [...accessListeners]) listener(state);
  }

  function getProjectAccessState(): ProjectAccessState {
    return projectAccess;
  }

  function subscribeProjectAccessState(listener: (state: ProjectAccessState) => void): () => void {
    accessListeners.add(listener);
    return () => void accessListeners.delete(listener);
  }

  function requestAssetAccessPrompt(): void {
    for (const listener of [...promptListeners]) listener();
  }

  function subscribeAssetAccessPrompt(listener: () => void): () => void {
    promptListeners.add(listener);
    return () => void promptListeners.delete(listener);
  }

  return {
    ios: options.ios,
    prepareAssetStatus,
    getAssetStatus,
    subscribeAssetStatus,
    retryAssetStatus,
    recoverAssetLoad,
    retryBlockedAssets,
    resetAssetStatuses,
    resolveAssetFilePath,
    preloadDocumentAssets,
    setProjectAccessState,
    getProjectAccessState,
    subscribeProjectAccessState,
    requestAssetAccessPrompt,
    subscribeAssetAccessPrompt,
  };
}
