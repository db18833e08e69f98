// Window events by which cards coordinate: edit and menu requests for one card, and the sync
// events that keep one menu, one preview and one draft editor open at a time.

export const ITEM_EDIT_REQUEST = 'kanban-item-edit-request';
export const OPEN_CARD_MENU = 'kanban-open-card-menu';
export const CLOSE_CARD_MENUS = 'kanban-close-card-menus';
export const MENU_SYNC = 'kanban-menu-sync';
export const PREVIEW_SYNC = 'kanban-preview-sync';
export const DRAFT_EDITOR_SYNC = 'kanban-draft-editor-sync';
/** Asks a column to open its add-card editor at the top or bottom. */
export const COLUMN_ADD_REQUEST = 'kanban-column-add-request';

export interface EditRequest {
  itemId: string;
  caret?: 'start' | 'end';
  /** The card was just created for this edit; left empty it is removed. */
  created?: boolean;
  /** Paste into the editor once it is open. */
  paste?: boolean;
}

export interface OpenCardMenuRequest {
  itemId: string;
  anchorPoint: { x: number; y: number };
}

export interface SyncDetail {
  ownerId: string;
  keepOpen?: boolean;
  restoreFocus?: boolean;
}

export function sendWindowEvent(name: string, detail?: unknown): boolean {
  return !window.dispatchEvent(new CustomEvent(name, { detail, cancelable: true }));
}

export function listenWindow<T>(name: string, handler: (detail: T, event: CustomEvent<T>) => void): () => void {
  const listener = (event: Event) => {
    if (event instanceof CustomEvent) handler(event.detail as T, event as CustomEvent<T>);
  };
  window.addEventListener(name, listener);
  return () => window.removeEventListener(name, listener);
}

// Edits asked for cards that are not shown yet (a card just inserted or split off) wait here
// until the card mounts.
const queuedEdits = new Map<string, EditRequest>();

/** Asks the card to edit; a card that is not mounted yet starts when it mounts. */
export function requestCardEdit(request: EditRequest): void {
  if (sendWindowEvent(ITEM_EDIT_REQUEST, request)) return;
  queuedEdits.set(request.itemId, request);
}

export function takeQueuedEdit(itemId: string): EditRequest | null {
  const request = queuedEdits.get(itemId) ?? null;
  queuedEdits.delete(itemId);
  return request;
}
