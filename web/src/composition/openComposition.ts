// Opens a column, or global Zen for a board, in composition: a window of its own sized by the
// board's text scale, or a surface inside this window when surfaces are shown inside.
import type { DocumentWindowState } from '../document-state';
import { openCompositionWindow } from '../windows/compositionWindow';
import type { SurfaceRequest } from '../workspace/surfaceRequest';
import { readNumber } from './preferences';
import { handlePath } from '../document-handle';

export interface CompositionPresenter {
  presentsInternally: boolean;
  presentSurface: (request: SurfaceRequest) => void;
}

export function openColumnComposition(state: DocumentWindowState, boardIndex: number, columnIndex: number, surfaces?: CompositionPresenter, workspace = false): void {
  const board = state.boards[boardIndex];
  const column = board?.columns[columnIndex];
  if (!state.documentHandle || !board || !column) return;
  const target = { workspace, boardIndex, boardName: board.name, columnIndex, columnName: column.name };
  if (surfaces?.presentsInternally) {
    surfaces.presentSurface({ kind: 'composition', target: { ...target } });
    return;
  }
  if (state.windowMode !== 'external') return;
  const textScale = readNumber('kanban_composition_text_scale', { documentPath: handlePath(state.documentHandle), boardName: board.name });
  void openCompositionWindow(state.documentHandle, target, { textScale }).catch(() => undefined);
}
