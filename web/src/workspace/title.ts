// The window's title: the active board and the file, else the file, else the application.
import { handleFileName } from '../document-handle';
import type { DocumentWindowState } from '../document-state';

export function windowTitle(state: Pick<DocumentWindowState, 'documentHandle' | 'boards' | 'activeBoard'>, appName: string): string {
  const fileName = handleFileName(state.documentHandle);
  const board = state.documentHandle ? state.boards[state.activeBoard] : undefined;
  if (board && fileName) return `${board.name} — ${fileName}`;
  return fileName || appName;
}
