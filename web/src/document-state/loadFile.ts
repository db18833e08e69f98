// Opening a parsed document in the window: boards cleaned to the model's invariants, the stored
// place looked up, and the on-load adjustments that may leave the document dirty.
import { normalizeDocumentSettings, type Board, type DocumentSettings } from '../document';
import { handlePath } from '../document-handle';
import { refreshChoiceCaptions, sortBoardItems } from '../editing';
import type { DocumentStateAction } from './actions';
import { storedLocation, storedWelcomeColours } from './deviceStorage';
import { focusFromLocation } from './focus';
import { normalizeBoard } from './normalizeBoard';
import { inactiveReadView, type DocumentWindowState, type ReadViewState } from './state';

export { normalizeBoard };

type LoadFile = Extract<DocumentStateAction, { type: 'LOAD_FILE' }>;

// An override that repeats the document's own option says nothing; it is dropped.
function withoutRedundant<T extends object>(
  overrides: Record<string, Partial<T>>,
  documentOptions: T,
): Record<string, Partial<T>> | null {
  let changed = false;
  const out: Record<string, Partial<T>> = {};
  for (const [column, entry] of Object.entries(overrides)) {
    const kept: Partial<T> = {};
    for (const [key, value] of Object.entries(entry) as [keyof T, T[keyof T]][]) {
      if (value === documentOptions[key]) changed = true;
      else kept[key] = value;
    }
    if (Object.keys(kept).length > 0) out[column] = kept;
    else changed = true;
  }
  return changed ? out : null;
}

function dropRedundantOverrides(board: Board, settings: DocumentSettings): Board {
  const read = withoutRedundant(board.settings.columnReadViewOptions, settings.readViewOptions);
  const card = withoutRedundant(board.settings.columnCardViewOptions, settings.cardViewOptions);
  if (!read && !card) return board;
  return {
    ...board,
    settings: {
      ...board.settings,
      columnReadViewOptions: read ?? board.settings.columnReadViewOptions,
      columnCardViewOptions: card ?? board.settings.columnCardViewOptions,
    },
  };
}

export function readViewFor(boards: readonly Board[], settings: DocumentSettings): ReadViewState {
  const view = inactiveReadView(settings.readViewOptions);
  for (const board of boards) {
    for (const column of board.columns) {
      const entry = board.settings.columnReadViewOptions[column.name];
      if (entry) view.columnOptions[column.id] = { ...entry };
    }
  }
  return view;
}

export function loadFile(state: DocumentWindowState, action: LoadFile): DocumentWindowState {
  const readOnly = action.readOnly ?? false;
  const settings = normalizeDocumentSettings({}, action.settings);
  if (!action.hasWelcomeScreenSettings) settings.welcomeScreen = storedWelcomeColours();

  // Boards read in the worker were cleaned there.
  let boards = action.boardsNormalized ? action.boards : action.boards.map(normalizeBoard);
  const focus = focusFromLocation(boards, storedLocation(action.handle));

  let changed = false;
  if (settings.autoSortOnLoad) {
    const board = boards[focus.activeBoard];
    const sorted = board ? sortBoardItems(board, action.now ?? new Date()) : board;
    if (board && sorted && sorted !== board) {
      boards = boards.map((b, i) => (i === focus.activeBoard ? sorted : b));
      changed = true;
    }
  }
  boards = boards.map((board) => {
    const next = dropRedundantOverrides(board, settings);
    if (next !== board) changed = true;
    return next;
  });
  if (!readOnly) {
    const refreshed = refreshChoiceCaptions(boards, [], handlePath(action.handle), true);
    if (refreshed !== boards) {
      boards = refreshed;
      changed = true;
    }
  }

  return {
    ...state,
    documentHandle: action.handle,
    fileRevision: action.revision,
    fileConflict: null,
    boards,
    settings,
    ...focus,
    lastFocusedItemIdByColumnId: {},
    collapsedBoards: {},
    collapsedColumns: {},
    collapsedGroups: {},
    selection: null,
    documentSelection: null,
    undoStack: [],
    redoStack: [],
    readOnly,
    documentReadOnly: readOnly,
    fileOpen: action.fileOpen ?? state.fileOpen,
    keptFrontMatter: action.keptFrontMatter ?? null,
    readView: readViewFor(boards, settings),
    isDirty: changed && !readOnly,
  };
}
