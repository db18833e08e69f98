// This window's answer to a collect request.
import { handleFileName } from '../document-handle';
import type { DocumentWindowState } from '../document-state';
import { currentWindowGeometry } from '../windows/geometry';
import { currentSessionLocation } from './location';
import type { WindowSnapshot } from './types';

export async function windowSnapshot(
  state: DocumentWindowState,
  label: string,
  inlineEditOpen: boolean,
  stackIndex: number | undefined,
): Promise<WindowSnapshot | null> {
  if (!state.documentHandle) return null;
  const snapshot: WindowSnapshot = {
    handle: state.documentHandle,
    label,
    title: handleFileName(state.documentHandle),
    readOnly: state.readOnly,
    dirty: state.isDirty || inlineEditOpen,
    active: currentSessionLocation(state),
    window: await currentWindowGeometry(),
  };
  if (stackIndex !== undefined) snapshot.stackIndex = stackIndex;
  return snapshot;
}
