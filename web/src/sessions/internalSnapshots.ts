// The session of a window that shows every document inside itself: the navigator's session
// documents with the current one live, and its session previews.
import type { DocumentHandle } from '../bridge';
import { handleFileName, sameDocumentHandle } from '../document-handle';
import type { DocumentWindowState } from '../document-state';
import type { InternalWorkspace } from '../workspace/surfaceState';
import { currentSessionLocation } from './location';
import type { AssetWindowSnapshot, LoadedSessionAsset, SessionLocation, WindowSnapshot } from './types';

export interface InternalSessionDocument {
  handle: DocumentHandle;
  readOnly?: boolean;
  location?: unknown;
}

const DEFAULT_LOCATION: SessionLocation = { boardIndex: 0, boardName: null, columnIndex: 0, columnName: null, cardIndex: null, cardText: null };

export interface InternalSnapshots {
  documents: WindowSnapshot[];
  assets: AssetWindowSnapshot[];
  workspace: InternalWorkspace | null;
}

export function collectInternalSessionSaveSnapshots(
  state: DocumentWindowState,
  inlineEditOpen: boolean,
  sessionDocuments: readonly InternalSessionDocument[],
  sessionAssets: readonly LoadedSessionAsset[],
  includeAssets: boolean,
  captureWorkspace: () => InternalWorkspace,
): InternalSnapshots {
  const current = state.documentHandle;
  const list = sessionDocuments.length > 0 ? [...sessionDocuments] : current ? [{ handle: current }] : [];
  if (current && !list.some((d) => sameDocumentHandle(d.handle, current))) list.push({ handle: current });
  const documents = list.map((doc, i): WindowSnapshot => {
    const live = sameDocumentHandle(doc.handle, current);
    return {
      handle: doc.handle,
      label: `internal-document-${i}`,
      title: handleFileName(doc.handle),
      readOnly: live ? state.readOnly : doc.readOnly === true,
      dirty: live ? state.isDirty || inlineEditOpen : false,
      active: live ? currentSessionLocation(state) : ((doc.location as SessionLocation | undefined) ?? DEFAULT_LOCATION),
      window: null,
      stackIndex: i,
    };
  });
  if (!includeAssets) return { documents, assets: [], workspace: null };
  const assets = sessionAssets.map((asset, i): AssetWindowSnapshot => ({
    kind: asset.kind,
    label: `internal-asset-${i}`,
    title: asset.title || `${asset.kind} ${i + 1}`,
    origin: asset.origin,
    payload: asset.payload,
    window: null,
  }));
  return { documents, assets, workspace: captureWorkspace() };
}
