// The export preview's payload is too large for a query: it waits in local storage under an id.
import { createAppWindow } from './createAppWindow';
import { currentWindowLabel, exportPreviewWindowLabel, windowIdSuffix } from './labels';
import { requireSeparateWindows } from './platform';

export const EXPORT_PREVIEW_SIZE = { width: 1060, height: 760 };
export const EXPORT_PREVIEW_MIN = { width: 520, height: 420 };

export const exportPreviewStorageKey = (id: string) => `kanban_export_preview:${id}`;

function newPayloadId(): string {
  return typeof crypto !== 'undefined' && typeof crypto.randomUUID === 'function'
    ? crypto.randomUUID()
    : windowIdSuffix();
}

function removeKey(key: string) {
  try {
    localStorage.removeItem(key);
  } catch {
    // Nothing to clean up then.
  }
}

// The payload stored for an export-preview window, or nothing when it cannot be read.
export function readExportPreviewPayload(id: string | null | undefined): unknown {
  if (!id) return undefined;
  try {
    const text = localStorage.getItem(exportPreviewStorageKey(id));
    return text === null ? undefined : (JSON.parse(text) as unknown);
  } catch {
    return undefined;
  }
}

export async function openExportPreviewWindow(payload: { title?: unknown }): Promise<string | null> {
  if (!requireSeparateWindows('openExportPreviewWindow')) return null;
  const id = newPayloadId();
  const key = exportPreviewStorageKey(id);
  try {
    localStorage.setItem(key, JSON.stringify(payload));
  } catch (e) {
    // The window still opens and says that its payload is missing.
    console.error('Could not store the export preview', e);
  }
  const label = exportPreviewWindowLabel(currentWindowLabel());
  const created = await createAppWindow({
    label,
    role: 'exportPreview',
    query: { exportPreview: '1', payloadId: id },
    title: typeof payload.title === 'string' ? payload.title : '',
    width: EXPORT_PREVIEW_SIZE.width,
    height: EXPORT_PREVIEW_SIZE.height,
    minWidth: EXPORT_PREVIEW_MIN.width,
    minHeight: EXPORT_PREVIEW_MIN.height,
    placement: { kind: 'center' },
    onGone: () => removeKey(key),
  });
  return created ? label : null;
}
