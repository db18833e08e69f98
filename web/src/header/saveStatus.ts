// The save status the header shows: read-only, blocked by a conflict, unsaved or saved.
import type { DocumentWindowState } from '../document-state';

export type SaveStatus = 'readOnly' | 'syncBlocked' | 'unsaved' | 'saved';

export const STATUS_SYMBOLS: Record<SaveStatus, string> = { readOnly: '🔒', syncBlocked: '▲', unsaved: '●', saved: '✓' };
export const STATUS_TONES: Record<SaveStatus, 'red' | 'amber' | 'green'> = { readOnly: 'red', syncBlocked: 'red', unsaved: 'amber', saved: 'green' };

export function saveStatusOf(state: Pick<DocumentWindowState, 'readOnly' | 'fileConflict' | 'isDirty'>): SaveStatus {
  if (state.readOnly) return 'readOnly';
  if (state.fileConflict) return 'syncBlocked';
  return state.isDirty ? 'unsaved' : 'saved';
}
