// What a window needs to come back after its page ended unexpectedly (the backend loads the page
// again with the `recovered` flag): the document it showed, whether it held that document open
// for editing, and whether it had changes auto-save had not written yet. Kept on this device per
// window label; failed writes are ignored.
import type { DocumentHandle } from '../bridge';
import { handleFileName, isDocumentHandle } from '../document-handle';
import { translate } from '../i18n';
import type { DocumentWindowState } from './state';

export const WINDOW_RECOVERY_PREFIX = 'tessmarch.window.recovery:';

interface WindowRecord {
  handle: DocumentHandle;
  readOnly: boolean;
  unsaved: boolean;
}

/** A window loaded again after its page ended: what it reopens and what it tells the writer. */
export interface RecoveredWindow {
  /** The page ended again soon after an earlier reload: its document is not opened again. */
  again: boolean;
  handle: DocumentHandle | null;
  readOnly: boolean;
  /** The name of the document whose unsaved changes were lost, or null. */
  lostChangesOf: string | null;
}

const last = new Map<string, string>();

function store(key: string, value: string | null): void {
  try {
    if (value === null) localStorage.removeItem(key);
    else localStorage.setItem(key, value);
  } catch {
    // Storage may be full or disabled; the window then comes back without its document.
  }
}

/** Records the window's document after a change; only a change of what is recorded writes. */
export function rememberWindowDocument(label: string, state: DocumentWindowState): void {
  const record: WindowRecord | null = state.documentHandle
    ? { handle: state.documentHandle, readOnly: state.readOnly, unsaved: state.isDirty && !state.readOnly }
    : null;
  const text = record ? JSON.stringify(record) : null;
  if (last.get(label) === (text ?? '')) return;
  last.set(label, text ?? '');
  store(WINDOW_RECOVERY_PREFIX + label, text);
}

function readRecord(label: string): WindowRecord | null {
  try {
    const value: unknown = JSON.parse(localStorage.getItem(WINDOW_RECOVERY_PREFIX + label) ?? 'null');
    if (typeof value !== 'object' || value === null) return null;
    const { handle, readOnly, unsaved } = value as Record<string, unknown>;
    return isDocumentHandle(handle) ? { handle, readOnly: readOnly === true, unsaved: unsaved === true } : null;
  } catch {
    return null;
  }
}

/** The recovery of this page load, or null when the page was not loaded again after an end. */
export function recoveredWindow(label: string, search: string): RecoveredWindow | null {
  const flag = new URLSearchParams(search).get('recovered');
  if (flag === null) return null;
  const again = flag === 'again';
  const record = readRecord(label);
  return {
    again,
    handle: again ? null : (record?.handle ?? null),
    readOnly: record?.readOnly ?? false,
    lostChangesOf: record?.unsaved ? handleFileName(record.handle) : null,
  };
}

/** What the window says once it is back. */
export function recoveryNotice(recovered: RecoveredWindow): string {
  const parts = [translate('app.toasts.windowReloaded')];
  if (recovered.lostChangesOf) parts.push(translate('app.toasts.windowReloadedLost', { name: recovered.lostChangesOf }));
  if (recovered.again) parts.push(translate('app.toasts.windowReloadedAgain'));
  return parts.join(' ');
}
