// The one way a board is renamed: the side panel, the board title and the outline hand their new
// name here. The asset-folder question that a rename may need comes in front of it later.
import type { DocumentWindowAction } from '../document-state';

export interface BoardRenameHost {
  getState: () => { boards: ReadonlyArray<{ name: string }> };
  dispatch: (action: DocumentWindowAction) => void;
}

/** Answers whether the board was renamed: a changed, non-empty trimmed name. */
export function requestBoardRename(host: BoardRenameHost, index: number, name: string): boolean {
  const board = host.getState().boards[index];
  const trimmed = name.trim();
  if (!board || trimmed === '' || trimmed === board.name) return false;
  host.dispatch({ type: 'RENAME_BOARD', index, name: trimmed });
  return true;
}
