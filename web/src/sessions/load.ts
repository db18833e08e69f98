// Reopening a saved session: this window takes the first document, new document windows the
// others, then the viewer windows, the stacking order and the active session follow.
import { errorMessage } from '../bridge';
import { closeWindowByLabel, currentWindowLabel, focusWindow, listWindowLabels, onWindowDestroyed } from '../bridge/windows';
import { handlePath } from '../document-handle';
import { readDocumentSnapshot, releaseOpenMarker, type DocumentSession } from '../document-state';
import { isInlineEditOpen } from '../exit-flow/inlineEdits';
import { flushStoryMapWrites } from '../exit-flow/storyMapFlush';
import { translate } from '../i18n';
import {
  applyWindowGeometry,
  openDocumentWindow,
  openMermaidWindow,
  openPdfWindow,
  openPlayWindow,
  openPlotWindow,
  type RestoreState,
} from '../windows';
import { restoreActions } from '../workspace/restoreLocation';
import { activeSessionRecord, setActiveSession } from './activeSession';
import { collectWindowSnapshots } from './collect';
import { RECHECK_COLLECT_WAIT_MS } from './events';
import { documentPathKey } from './paths';
import { sessionSignature } from './sessionFile';
import type { LoadedSession, LoadedSessionAsset } from './types';

export const RECHECK_DELAY_MS = 900;
export const STACK_START_MS = 250;
export const STACK_STEP_MS = 60;
/** How long the other windows get to settle their own unsaved work when asked to close. */
export const CLOSE_WAIT_MS = 10_000;

const sleep = (ms: number) => new Promise<void>((resolve) => setTimeout(resolve, ms));

export interface LoadOptions {
  /** The welcome screen's read-only switch: every file opens read-only. */
  forceReadOnly?: boolean;
  notify: (text: string) => void;
}

/**
 * Asks every other window to close, as its close button would, so each settles its own unsaved
 * work. The main window is only sent home: closing it on its welcome screen would quit. False when
 * a window stays open.
 */
export async function closeOtherWindows(self: string, deadlineMs = CLOSE_WAIT_MS): Promise<boolean> {
  const labels = (await listWindowLabels().catch(() => [] as string[])).filter((l) => l !== self);
  const others = labels.filter((l) => l !== 'main');
  const gone = new Set<string>();
  const stop = onWindowDestroyed((label) => gone.add(label));
  try {
    const homeMain = labels.includes('main') && (await collectWindowSnapshots(250)).some((s) => s.label === 'main');
    for (const label of others) await closeWindowByLabel(label).catch(() => undefined);
    if (homeMain) await closeWindowByLabel('main').catch(() => undefined);
    const deadline = Date.now() + deadlineMs;
    for (;;) {
      const open = new Set(await listWindowLabels().catch(() => [] as string[]));
      const waiting = others.filter((l) => open.has(l) && !gone.has(l));
      const mainBusy = homeMain && (await collectWindowSnapshots(250)).some((s) => s.label === 'main');
      if (waiting.length === 0 && !mainBusy) return true;
      if (Date.now() > deadline) return false;
      await sleep(150);
    }
  } finally {
    stop();
  }
}

function reopenAsset(asset: LoadedSessionAsset, parentLabel: string): Promise<string | null> {
  const geometry = asset.window ?? null;
  if (asset.kind === 'play') return openPlayWindow({ parentLabel, geometry, initialPayload: asset.payload });
  if (!asset.payload) return Promise.resolve(null);
  const options = { parentLabel, geometry, origin: asset.origin };
  if (asset.kind === 'pdf') return openPdfWindow(asset.payload, options);
  if (asset.kind === 'mermaid') return openMermaidWindow(asset.payload, options);
  return openPlotWindow(asset.payload, options);
}

async function restoreStacking(loaded: LoadedSession, fileLabels: (string | null)[], assetLabels: (string | null)[]): Promise<void> {
  const hasIndex = loaded.files.some((f) => f.stackIndex !== undefined) || loaded.assets.some((a) => a.stackIndex !== undefined);
  if (!hasIndex) return;
  await sleep(STACK_START_MS);
  const order: Array<{ label: string; index: number }> = [];
  loaded.files.forEach((f, i) => fileLabels[i] && order.push({ label: fileLabels[i]!, index: f.stackIndex ?? i }));
  loaded.assets.forEach((a, i) => assetLabels[i] && order.push({ label: assetLabels[i]!, index: a.stackIndex ?? loaded.files.length + i }));
  order.sort((a, b) => a.index - b.index);
  for (const [i, entry] of order.entries()) {
    if (i > 0) await sleep(STACK_STEP_MS);
    await focusWindow(entry.label).catch(() => undefined);
  }
}

/** Answers whether the session opened; refusals and failures are told through `notify`. */
export async function loadSessionIntoWindows(session: DocumentSession, loaded: LoadedSession, options: LoadOptions): Promise<boolean> {
  const { notify } = options;
  const self = currentWindowLabel();
  const state = session.getState();
  const blocked = () => notify(translate('session.loadBlockedUnsaved'));
  if (loaded.files.length === 0) return false;
  if (state.isDirty || state.fileConflict || isInlineEditOpen()) return (blocked(), false);
  if ((await collectWindowSnapshots()).some((s) => s.dirty)) return (blocked(), false);

  // This window lets go of its own document first.
  if (state.documentHandle) {
    const released = await releaseOpenMarker(session);
    if (released.status === 'conflict' || released.status === 'failed') {
      if (released.status === 'conflict') session.dispatch({ type: 'SET_FILE_CONFLICT', kind: 'save-conflict' });
      return (blocked(), false);
    }
    if (released.status === 'backupFailed') {
      notify(translate('app.toasts.backupSaveBlocked', { message: released.message }));
      return false;
    }
    await flushStoryMapWrites(state.documentHandle).catch(() => undefined);
  }
  if (!(await closeOtherWindows(self))) return (blocked(), false);

  const record = activeSessionRecord(handlePath(loaded.handle), loaded.description, loaded.savedSignature);
  const readOnlyOf = (i: number) => options.forceReadOnly === true || loaded.files[i]!.readOnly;
  const first = loaded.files[0]!;
  try {
    const snapshot = await readDocumentSnapshot(first.handle);
    await session.openDocument(first.handle, { preloaded: snapshot, readOnly: readOnlyOf(0), respectOpenMarker: false });
  } catch (error) {
    notify(translate('header.toasts.openFileFailed', { message: errorMessage(error) }));
    return false;
  }
  for (const action of restoreActions(session.getState().boards, first.active)) session.dispatch(action);
  if (first.window) await applyWindowGeometry(first.window).catch(() => false);

  const fileLabels: (string | null)[] = [self];
  for (let i = 1; i < loaded.files.length; i++) {
    const file = loaded.files[i]!;
    const label = await openDocumentWindow(file.handle, {
      readOnly: readOnlyOf(i),
      restoreState: file.active as RestoreState | undefined,
      geometry: file.window,
      activeSession: record,
    }).catch(() => null);
    fileLabels.push(label);
  }

  const windowOf = new Map<string, string>();
  loaded.files.forEach((f, i) => fileLabels[i] && windowOf.set(documentPathKey(handlePath(f.handle)), fileLabels[i]!));
  const assetLabels: (string | null)[] = [];
  for (const asset of loaded.assets) {
    const origin = asset.origin?.documentPath ? windowOf.get(documentPathKey(asset.origin.documentPath)) : undefined;
    assetLabels.push(await reopenAsset(asset, origin ?? self).catch(() => null));
  }
  await restoreStacking(loaded, fileLabels, assetLabels).catch(() => undefined);

  setActiveSession(session, record);
  // What the system made of the windows' places is what the session now holds.
  void sleep(RECHECK_DELAY_MS)
    .then(() => collectWindowSnapshots(RECHECK_COLLECT_WAIT_MS))
    .then((snapshots) => {
      if (snapshots.length === 0) return;
      const current = session.getState().activeSession;
      if (!current || current.path !== record.path) return;
      setActiveSession(session, { ...record, savedSignature: sessionSignature(snapshots, record.path, loaded.workspace) });
    })
    .catch(() => undefined);
  notify(translate('session.loaded', { count: loaded.files.length }));
  return true;
}
