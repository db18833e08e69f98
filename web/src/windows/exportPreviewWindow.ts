// The export preview's payload is too large for a query: it waits in local storage under an id.
import { listWindowLabels } from '../bridge/windows';
import type { ExportPreviewPayload } from '../export/builders';
import { readExportPreviewPayload as readPayload, removePreviewPayload, storePreviewPayload } from '../export/preview/payloadStore';
import { createAppWindow } from './createAppWindow';
import { currentWindowLabel, exportPreviewWindowLabel, windowIdSuffix } from './labels';
import { requireSeparateWindows } from './platform';

export const EXPORT_PREVIEW_SIZE = { width: 1060, height: 760 };
export const EXPORT_PREVIEW_MIN = { width: 520, height: 420 };

export { payloadKey as exportPreviewStorageKey } from '../export/preview/payloadStore';

function newPayloadId(): string {
  return typeof crypto !== 'undefined' && typeof crypto.randomUUID === 'function' ? crypto.randomUUID() : windowIdSuffix();
}

async function openLabels(): Promise<ReadonlySet<string>> {
  try {
    return new Set(await listWindowLabels());
  } catch {
    // Without the list, only payloads of unknown windows are given up.
    return new Set();
  }
}

export const readExportPreviewPayload = readPayload;

export async function openExportPreviewWindow(payload: ExportPreviewPayload): Promise<string | null> {
  if (!requireSeparateWindows('openExportPreviewWindow')) return null;
  const id = newPayloadId();
  const label = exportPreviewWindowLabel(currentWindowLabel());
  const stored = await storePreviewPayload(id, label, payload, openLabels);
  // The window still opens and says that its payload is missing.
  if (!stored.ok) console.error('Could not store the export preview', stored.error);
  const created = await createAppWindow({
    label,
    role: 'exportPreview',
    query: { exportPreview: '1', payloadId: id },
    title: payload.title,
    width: EXPORT_PREVIEW_SIZE.width,
    height: EXPORT_PREVIEW_SIZE.height,
    minWidth: EXPORT_PREVIEW_MIN.width,
    minHeight: EXPORT_PREVIEW_MIN.height,
    placement: { kind: 'center' },
    onGone: () => removePreviewPayload(id),
  });
  return created ? label : null;
}
