// Collecting the snapshots of every window: one request over the shell's events, the answers that
// arrive within the wait, by label.
import { emit, listen } from '../bridge';
import { isDesktopShell } from './shell';
import {
  COLLECT_ASSET_RESPONSE_EVENT,
  COLLECT_REQUEST_EVENT,
  COLLECT_RESPONSE_EVENT,
  COLLECT_WAIT_MS,
  fromWorkspaceWindow,
} from './events';
import type { AssetWindowSnapshot, WindowSnapshot } from './types';

export function newCollectRequestId(): string {
  return `${Date.now()}-${Math.random().toString(36).slice(2)}`;
}

interface Answer<T> {
  requestId?: unknown;
  snapshot?: T;
}

const byLabel = <T extends { label: string }>(map: Map<string, T>) =>
  [...map.values()].sort((a, b) => (a.label < b.label ? -1 : a.label > b.label ? 1 : 0));

function isSnapshot(value: unknown): value is { label: string } {
  return !!value && typeof value === 'object' && typeof (value as { label?: unknown }).label === 'string';
}

export async function collectSessionSnapshots(
  includeAssets: boolean,
  waitMs: number = COLLECT_WAIT_MS,
): Promise<{ documents: WindowSnapshot[]; assets: AssetWindowSnapshot[] }> {
  if (!isDesktopShell()) return { documents: [], assets: [] };
  const requestId = newCollectRequestId();
  const documents = new Map<string, WindowSnapshot>();
  const assets = new Map<string, AssetWindowSnapshot>();
  const keep =
    <T extends { label: string }>(into: Map<string, T>) =>
    (payload: Answer<T>) => {
      if (!payload || payload.requestId !== requestId || !isSnapshot(payload.snapshot)) return;
      into.set(payload.snapshot.label, payload.snapshot);
    };
  // Listen before asking: this window answers its own request too, at once.
  const stops = [listen<Answer<WindowSnapshot>>(COLLECT_RESPONSE_EVENT, keep(documents))];
  if (includeAssets) stops.push(listen<Answer<AssetWindowSnapshot>>(COLLECT_ASSET_RESPONSE_EVENT, keep(assets)));
  try {
    await emit(COLLECT_REQUEST_EVENT, { requestId }).catch(() => undefined);
    await new Promise<void>((resolve) => setTimeout(resolve, waitMs));
  } finally {
    for (const stop of stops) stop();
  }
  return { documents: byLabel(documents), assets: byLabel(assets) };
}

export async function collectWindowSnapshots(waitMs: number = COLLECT_WAIT_MS): Promise<WindowSnapshot[]> {
  return (await collectSessionSnapshots(false, waitMs)).documents;
}

/** The request id of a collect request that this window should answer, else null. */
export function collectRequestFrom(payload: unknown, source: string): string | null {
  if (!fromWorkspaceWindow(source)) return null;
  const id = payload && typeof payload === 'object' ? (payload as { requestId?: unknown }).requestId : undefined;
  return typeof id === 'string' || typeof id === 'number' ? String(id) : null;
}

/**
 * How a PDF, diagram, plot or play window answers collect requests: `snapshot` gives its answer
 * (null while it holds no payload). Returns the function that stops answering.
 */
export function answerAssetCollectRequests(snapshot: () => Promise<AssetWindowSnapshot | null> | AssetWindowSnapshot | null): () => void {
  return listen(COLLECT_REQUEST_EVENT, (payload, source) => {
    const requestId = collectRequestFrom(payload, source);
    if (requestId === null) return;
    void Promise.resolve(snapshot())
      .then((answer) => (answer ? emit(COLLECT_ASSET_RESPONSE_EVENT, { requestId: (payload as { requestId: unknown }).requestId, snapshot: answer }) : null))
      .catch(() => undefined);
  });
}
