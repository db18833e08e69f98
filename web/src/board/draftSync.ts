// Only one inline editor holds a draft at a time: opening one asks the others to commit or close.
export const DRAFT_EDITOR_SYNC_EVENT = 'kanban-draft-editor-sync';
export const COLUMN_ADD_REQUEST_EVENT = 'kanban-column-add-request';

export interface DraftSyncDetail {
  ownerId: string | null;
  keepOpen?: boolean;
  restoreFocus?: boolean;
}

export function announceDraftEditor(ownerId: string | null, keepOpen = false): void {
  window.dispatchEvent(new CustomEvent(DRAFT_EDITOR_SYNC_EVENT, { detail: { ownerId, keepOpen } satisfies DraftSyncDetail }));
}

/** Calls `onOther` when an editor other than `ownerId` opens (or every editor is asked to commit). */
export function onOtherDraftEditor(ownerId: string, onOther: (detail: DraftSyncDetail) => void): () => void {
  const listener = (event: Event) => {
    const detail = (event as CustomEvent<DraftSyncDetail | null>).detail;
    if (detail && detail.ownerId === ownerId) return;
    onOther(detail ?? { ownerId: null });
  };
  window.addEventListener(DRAFT_EDITOR_SYNC_EVENT, listener);
  return () => window.removeEventListener(DRAFT_EDITOR_SYNC_EVENT, listener);
}
