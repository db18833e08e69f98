// The one way a board is renamed: the side panel, the board title and the outline hand their new
// name here. When the board's media folder would be left behind under its old name, the writer is
// asked first (the dialog reads the pending rename from this host's store).
import { createStore, type StoreApi } from 'zustand/vanilla';
import { errorMessage, invoke, type DocumentHandle } from '../bridge';
import { boardFolderName } from '../card-content/folderNames';
import { rewriteBoardFolderReferences } from '../card-content/referenceRewrites';
import { handleDocumentKey, handlePath } from '../document-handle';
import type { DocumentWindowAction } from '../document-state';
import { translate } from '../i18n';

export interface BoardRenameHost {
  getState: () => {
    boards: ReadonlyArray<{ id: string; name: string; columns: ReadonlyArray<{ items: ReadonlyArray<{ text: string }> }> }>;
    documentHandle: DocumentHandle | null;
  };
  dispatch: (action: DocumentWindowAction) => void;
  notify: (text: string) => void;
  /** Saves at once when the document may be written; the file must not name a folder that is gone. */
  manualSave?: () => Promise<void>;
}

export interface BoardRenameCallbacks {
  onComplete?: () => void;
  onCancel?: () => void;
}

export interface PendingBoardRename {
  boardId: string;
  handle: DocumentHandle;
  documentKey: string;
  oldName: string;
  newName: string;
  onComplete: () => void;
  onCancel: () => void;
}

export interface BoardRenameDialogState {
  pending: PendingBoardRename | null;
  busy: boolean;
  error: string | null;
}

const stores = new WeakMap<BoardRenameHost, StoreApi<BoardRenameDialogState>>();

/** The dialog state of one host; one pending rename per host, a new request replaces it. */
export function boardRenameStore(host: BoardRenameHost): StoreApi<BoardRenameDialogState> {
  let store = stores.get(host);
  if (!store) {
    store = createStore<BoardRenameDialogState>()(() => ({ pending: null, busy: false, error: null }));
    stores.set(host, store);
  }
  return store;
}

function close(host: BoardRenameHost, pending: PendingBoardRename): void {
  const store = boardRenameStore(host);
  if (store.getState().pending === pending) store.setState({ pending: null, busy: false, error: null });
}

/** The window still shows the document and a board with the stored id still has the old name. */
function boardIndexIfApplies(host: BoardRenameHost, pending: PendingBoardRename): number {
  const state = host.getState();
  if (handleDocumentKey(state.documentHandle) !== pending.documentKey) return -1;
  return state.boards.findIndex((b) => b.id === pending.boardId && b.name === pending.oldName);
}

/**
 * Answers whether anything happened at once or a question is now open; false when the name is
 * blank, unchanged or the board is gone (onCancel has then been called).
 */
export function requestBoardRename(
  host: BoardRenameHost,
  index: number,
  name: string,
  callbacks: BoardRenameCallbacks = {},
): boolean {
  const onComplete = callbacks.onComplete ?? (() => {});
  const onCancel = callbacks.onCancel ?? (() => {});
  const state = host.getState();
  const board = state.boards[index];
  const trimmed = name.trim();
  if (!board || trimmed === '' || trimmed === board.name) {
    onCancel();
    return false;
  }
  const oldFolder = boardFolderName(board.name);
  const newFolder = boardFolderName(trimmed);
  if (!state.documentHandle || oldFolder === newFolder) {
    host.dispatch({ type: 'RENAME_BOARD', index, name: trimmed });
    onComplete();
    return true;
  }
  const shared = state.boards.some(
    (other, i) => i !== index && [oldFolder, newFolder].includes(boardFolderName(other.name)),
  );
  if (shared) {
    host.dispatch({ type: 'RENAME_BOARD', index, name: trimmed, keepAssetFolder: true });
    host.notify(translate('media.boardFolder.shared', { folder: oldFolder }));
    onComplete();
    return true;
  }
  boardRenameStore(host).setState({
    pending: {
      boardId: board.id,
      handle: state.documentHandle,
      documentKey: handleDocumentKey(state.documentHandle),
      oldName: board.name,
      newName: trimmed,
      onComplete,
      onCancel,
    },
    busy: false,
    error: null,
  });
  return true;
}

export function cancelBoardRename(host: BoardRenameHost): void {
  const pending = boardRenameStore(host).getState().pending;
  if (!pending) return;
  close(host, pending);
  pending.onCancel();
}

/** Renames the board only; its references stay as they are. */
export function keepBoardFolderManual(host: BoardRenameHost): void {
  const pending = boardRenameStore(host).getState().pending;
  if (!pending) return;
  const index = boardIndexIfApplies(host, pending);
  close(host, pending);
  if (index < 0) return pending.onCancel();
  host.dispatch({ type: 'RENAME_BOARD', index, name: pending.newName });
  pending.onComplete();
}

/** Moves the board's media folder, then renames the board with its references rewritten. */
export async function renameBoardFolder(host: BoardRenameHost): Promise<void> {
  const store = boardRenameStore(host);
  const { pending, busy } = store.getState();
  if (!pending || busy || boardIndexIfApplies(host, pending) < 0) return;
  store.setState({ busy: true, error: null });
  let answer: { oldPath: string; newPath: string; moved: boolean };
  try {
    answer = await invoke('rename_board_asset_folder', {
      handle: pending.handle,
      oldBoardName: pending.oldName,
      newBoardName: pending.newName,
    });
  } catch (error) {
    if (store.getState().pending !== pending) return;
    if (boardIndexIfApplies(host, pending) < 0) {
      close(host, pending);
      return pending.onCancel();
    }
    const text = `${translate('media.boardFolder.failed')} ${errorMessage(error)}`;
    store.setState({ busy: false, error: text });
    host.notify(text);
    return;
  }
  // The document or the board may have changed while the folder moved; a moved folder stays moved.
  const index = store.getState().pending === pending ? boardIndexIfApplies(host, pending) : -1;
  if (index < 0) {
    close(host, pending);
    return pending.onCancel();
  }
  const state = host.getState();
  const { changedCount } = rewriteBoardFolderReferences(
    state.boards,
    handlePath(state.documentHandle),
    index,
    pending.oldName,
    pending.newName,
  );
  host.dispatch({
    type: 'RENAME_BOARD_WITH_ASSET_REWRITE',
    boardId: pending.boardId,
    documentKey: pending.documentKey,
    oldName: pending.oldName,
    name: pending.newName,
  });
  const folders = {
    oldFolder: boardFolderName(pending.oldName),
    newFolder: boardFolderName(pending.newName),
    count: changedCount,
  };
  host.notify(translate(answer.moved ? 'media.boardFolder.renamed' : 'media.boardFolder.notFound', folders));
  close(host, pending);
  pending.onComplete();
  await host.manualSave?.();
}
