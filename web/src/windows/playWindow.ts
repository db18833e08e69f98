// The Play Mode window: one per parent. A payload sent before the window is ready waits, and only
// the latest one is delivered when it reports ready.
import { emit, emitTo, listen } from '../bridge';
import { encodeQueryPayload } from '../boot/queryPayload';
import { destroyWindow, focusWindow, windowExists } from '../bridge/windows';
import { translate } from '../i18n';
import { createAppWindow, type Placement } from './createAppWindow';
import { resolveLogicalGeometry, type LogicalRect, type WindowGeometry } from './geometry';
import { currentWindowLabel, playWindowLabel } from './labels';
import { otherMonitorPlacement } from './placement';
import { requireSeparateWindows } from './platform';

export const PLAY_WINDOW_SIZE = { width: 1024, height: 720 };
export const PLAY_SYNC_EVENT = 'play:sync-document';

interface PendingPlay {
  payload: unknown;
  hasPayload: boolean;
  ready: boolean;
  stopReady: () => void;
}

let held: string | null = null;
const records = new Map<string, PendingPlay>();
let closedListening = false;

function listenForClosed() {
  if (closedListening) return;
  closedListening = true;
  listen<{ label?: unknown }>('play:closed', (payload) => {
    if (payload?.label === playWindowLabel(currentWindowLabel())) held = null;
  });
}

function dropRecord(label: string) {
  records.get(label)?.stopReady();
  records.delete(label);
  if (held === label) held = null;
}

async function deliver(label: string, payload: unknown): Promise<void> {
  const record = records.get(label);
  if (record) {
    record.payload = payload;
    record.hasPayload = true;
    if (!record.ready) return;
  }
  try {
    await emitTo(label, PLAY_SYNC_EVENT, payload);
  } catch {
    if (held === label) held = null;
  }
}

export interface OpenPlayOptions {
  parentLabel?: string;
  geometry?: WindowGeometry | null;
  initialPayload?: unknown;
}

export async function openPlayWindow(options: OpenPlayOptions = {}): Promise<string | null> {
  if (!requireSeparateWindows('openPlayWindow')) return null;
  listenForClosed();
  const self = currentWindowLabel();
  const parent = options.parentLabel ?? self;
  const label = playWindowLabel(parent);
  const ownedHere = parent === self;
  const hasPayload = options.initialPayload !== undefined;

  if (ownedHere && held !== null) {
    const current = held;
    const focused = await focusWindow(current).then(() => true, () => false);
    if (focused) {
      if (hasPayload) await deliver(current, options.initialPayload);
      return current;
    }
    held = null;
  }

  if (await windowExists(label).catch(() => false)) {
    if (ownedHere) held = label;
    if (hasPayload) await deliver(label, options.initialPayload);
    await focusWindow(label).catch(() => undefined);
    return label;
  }

  let rect: LogicalRect | undefined;
  let placement: Placement;
  if (options.geometry) {
    rect = await resolveLogicalGeometry(options.geometry);
    placement = { kind: 'at', x: rect.x, y: rect.y };
  } else {
    placement = await otherMonitorPlacement(PLAY_WINDOW_SIZE.width, PLAY_WINDOW_SIZE.height);
  }

  // Registered before creating: the window may report ready before creation is confirmed.
  const record: PendingPlay = {
    payload: options.initialPayload,
    hasPayload,
    ready: false,
    stopReady: () => undefined,
  };
  record.stopReady = listen<{ label?: unknown }>('play:ready', (payload) => {
    if (payload?.label !== label) return;
    record.ready = true;
    if (record.hasPayload) void deliver(label, record.payload);
  });
  records.get(label)?.stopReady();
  records.set(label, record);
  if (ownedHere) held = label;

  const created = await createAppWindow({
    label,
    role: 'play',
    // Opened for another window (a saved session reopening it): the payload travels in the
    // page's query, since the play window takes synced payloads from its parent only.
    query: { play: '1', parent, ...(!ownedHere && hasPayload ? { payload: encodeQueryPayload(options.initialPayload) } : {}) },
    title: translate('window.roles.play'),
    width: rect?.width ?? PLAY_WINDOW_SIZE.width,
    height: rect?.height ?? PLAY_WINDOW_SIZE.height,
    placement,
    geometry: rect,
    onGone: () => {
      if (records.get(label) === record) dropRecord(label);
    },
  });
  return created ? label : null;
}

export async function closePlayWindow(): Promise<void> {
  const label = held ?? playWindowLabel(currentWindowLabel());
  const exists = held !== null || (await windowExists(label).catch(() => false));
  if (exists) await destroyWindow(label).catch(() => undefined);
  dropRecord(label);
  held = null;
  await emit('play:closed', { label }).catch(() => undefined);
}

export async function sendToPlayWindow(event: string, payload: unknown): Promise<void> {
  if (held === null) return;
  if (event === PLAY_SYNC_EVENT) return deliver(held, payload);
  try {
    await emitTo(held, event, payload);
  } catch {
    held = null;
  }
}

export function isPlayWindowOpen(): boolean {
  return held !== null;
}
