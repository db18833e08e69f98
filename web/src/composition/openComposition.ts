// Opens a column in a composition window of its own, sized by the board's text scale.
import type { DocumentWindowState } from '../document-state';
import { openCompositionWindow } from '../windows/compositionWindow';
import { readNumber } from './preferences';
import { handlePath } from '../document-handle';

export function openColumnComposition(state: DocumentWindowState, boardIndex: number, columnIndex: number): void {
  const board = state.boards[boardIndex];
  const column = board?.columns[columnIndex];
  if (!state.documentHandle || !board || !column) return;
  const textScale = readNumber('kanban_composition_text_scale', { documentPath: handlePath(state.documentHandle), boardName: board.name });
  void openCompositionWindow(state.documentHandle, { workspace: false, boardIndex, boardName: board.name, columnIndex, columnName: column.name }, { textScale }).catch(() => undefined);
}
