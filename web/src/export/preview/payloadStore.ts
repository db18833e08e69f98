// The export preview's payloads in local storage, one key per window, with an index of which
// window holds which key: a full storage gives up the keys of windows that are gone, once.
import { normalizePdfExportOptions } from '../pdfOptions';
import type { ExportPreviewPayload } from '../builders';

export const PAYLOAD_PREFIX = 'kanban_export_preview:';
const INDEX_KEY = 'kanban_export_preview_windows';

export const payloadKey = (id: string) => `${PAYLOAD_PREFIX}${id}`;

export type PayloadStoreOutcome = { ok: true } | { ok: false; error: unknown };

function readIndex(storage: Storage): Record<string, string> {
  try {
    const value = JSON.parse(storage.getItem(INDEX_KEY) ?? '{}') as unknown;
    return typeof value === 'object' && value !== null && !Array.isArray(value) ? (value as Record<string, string>) : {};
  } catch {
    return {};
  }
}

function writeIndex(storage: Storage, index: Record<string, string>): void {
  try {
    storage.setItem(INDEX_KEY, JSON.stringify(index));
  } catch {
    // Without the index, stale keys are only found by the next clean-up that can write it.
  }
}

function isQuotaError(error: unknown): boolean {
  return error instanceof DOMException && (error.name === 'QuotaExceededError' || error.name === 'NS_ERROR_DOM_QUOTA_REACHED' || error.code === 22);
}

/** Removes the payloads of windows that are not open; payloads of unknown windows count as stale. */
export function removeStalePayloads(openLabels: ReadonlySet<string>, keep: string, storage: Storage = localStorage): number {
  const index = readIndex(storage);
  const keys: string[] = [];
  for (let i = 0; i < storage.length; i++) {
    const key = storage.key(i);
    if (key !== null && key.startsWith(PAYLOAD_PREFIX) && key !== payloadKey(keep)) keys.push(key);
  }
  let removed = 0;
  for (const key of keys) {
    const id = key.slice(PAYLOAD_PREFIX.length);
    const label = index[id];
    if (label !== undefined && openLabels.has(label)) continue;
    storage.removeItem(key);
    delete index[id];
    removed++;
  }
  writeIndex(storage, index);
  return removed;
}

/**
 * Stores a payload for the window `label`. At the quota, the payloads of closed windows are
 * removed and the write is tried once more; a second failure is reported.
 */
export async function storePreviewPayload(
  id: string,
  label: string,
  payload: ExportPreviewPayload,
  openLabels: () => Promise<ReadonlySet<string>>,
  storage: Storage = localStorage,
): Promise<PayloadStoreOutcome> {
  const text = JSON.stringify(payload);
  const write = () => {
    storage.setItem(payloadKey(id), text);
    writeIndex(storage, { ...readIndex(storage), [id]: label });
  };
  try {
    write();
    return { ok: true };
  } catch (error) {
    if (!isQuotaError(error)) return { ok: false, error };
  }
  try {
    removeStalePayloads(await openLabels(), id, storage);
    write();
    return { ok: true };
  } catch (error) {
    return { ok: false, error };
  }
}

export function removePreviewPayload(id: string, storage: Storage = localStorage): void {
  try {
    storage.removeItem(payloadKey(id));
    const index = readIndex(storage);
    delete index[id];
    writeIndex(storage, index);
  } catch {
    // Nothing to clean up then.
  }
}

/** The payload of a window, or null when it is missing or unreadable. */
export function readExportPreviewPayload(id: string | null | undefined, storage: Storage = localStorage): ExportPreviewPayload | null {
  if (!id) return null;
  try {
    const text = storage.getItem(payloadKey(id));
    if (text === null) return null;
    return parsePreviewPayload(JSON.parse(text) as unknown);
  } catch {
    return null;
  }
}

export function parsePreviewPayload(value: unknown): ExportPreviewPayload | null {
  if (typeof value !== 'object' || value === null) return null;
  const v = value as Record<string, unknown>;
  const text = (key: string) => (typeof v[key] === 'string' ? (v[key] as string) : '');
  if (typeof v.html !== 'string') return null;
  return {
    title: text('title'),
    filename: text('filename'),
    html: text('html'),
    css: text('css'),
    pdfOptions: normalizePdfExportOptions(v.pdfOptions),
    exportDate: text('exportDate'),
  };
}
