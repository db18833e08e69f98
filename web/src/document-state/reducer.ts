// The window's document reducer. Editing actions are applied by the editing module; this file
// records their undo steps and owns the document lifecycle, focus and window-only state.
import { reduceViewPreference } from './viewPreferenceActions';
import { hydrateReadWindow } from './hydrateReadWindow';
import { normalizeDocumentSettings, type BoardDocument } from '../document';
import { handleDocumentKey, handlePath, sameDocumentHandle } from '../document-handle';
import { applyDocumentAction, recomputeDocumentSelection, sortBoardItems, type DocumentEditAction } from '../editing';
import { isDocumentStateAction, type DocumentStateAction, type DocumentWindowAction } from './actions';
import { initialDocumentSettings } from './deviceStorage';
import { boardStart, clampFocus, followBoard, type FocusPosition } from './focus';
import { pushBounded, stepBack, stepForward, type HistoryStep } from './history';
import { afterSettingsChange, documentText } from './keptFrontMatter';
import { loadFile } from './loadFile';
import { sameRevision } from './revisions';
import { initialDocumentWindowState, type DocumentWindowState } from './state';
import { cleanBoardPanelWidth } from './viewPreferences';

function focusOf(state: DocumentWindowState): FocusPosition {
  const { activeBoard, focusedBoardIndex, focusedColumnIndex, focusedItemIndex } = state;
  return { activeBoard, focusedBoardIndex, focusedColumnIndex, focusedItemIndex };
}

function applyHistory(state: DocumentWindowState, step: HistoryStep | null): DocumentWindowState {
  if (!step) return state;
  const activeId = state.boards[state.activeBoard]?.id;
  const focusedId = state.boards[state.focusedBoardIndex]?.id;
  const focus = clampFocus(step.boards, {
    ...focusOf(state),
    activeBoard: followBoard(step.boards, activeId, state.activeBoard),
    focusedBoardIndex: followBoard(step.boards, focusedId, state.focusedBoardIndex),
  });
  return { ...state, ...step, ...focus, isDirty: true, selection: null };
}

function applyEdit(state: DocumentWindowState, action: DocumentEditAction, inConflict = state.fileConflict !== null): DocumentWindowState {
  const document: BoardDocument = {
    boards: state.boards,
    settings: state.settings,
    fileOpen: state.fileOpen,
    hasWelcomeScreenSettings: true,
  };
  const result = applyDocumentAction(document, action, {
    documentPath: handlePath(state.documentHandle),
    documentKey: handleDocumentKey(state.documentHandle),
    documentHandle: state.documentHandle,
    readOnly: state.readOnly,
    fileConflict: inConflict,
  });
  if (!result.applied) return state;
  const boards = result.document.boards;
  const boardsChanged = boards !== state.boards;
  const settingsChanged = result.document.settings !== state.settings;
  if (!boardsChanged && !settingsChanged) return state;

  let next: DocumentWindowState = { ...state, boards, settings: result.document.settings, isDirty: true };
  if (boardsChanged) {
    if (result.recordUndo !== false) next.undoStack = pushBounded(state.undoStack, state.boards);
    next.redoStack = [];
    next.documentSelection = recomputeDocumentSelection(boards, state.documentSelection);
  }
  const activeId = state.boards[state.activeBoard]?.id;
  const focusedId = state.boards[state.focusedBoardIndex]?.id;
  let focus: FocusPosition = {
    ...focusOf(state),
    activeBoard: followBoard(boards, activeId, state.activeBoard),
    focusedBoardIndex: followBoard(boards, focusedId, state.focusedBoardIndex),
  };
  if (result.focus) {
    focus = {
      activeBoard: result.focus.activateBoard ? result.focus.boardIndex : focus.activeBoard,
      focusedBoardIndex: result.focus.boardIndex,
      focusedColumnIndex: result.focus.columnIndex,
      focusedItemIndex: result.focus.itemIndex,
    };
    if (result.focus.activateBoard) next.isBoardPanelCollapsed = false;
  }
  next = { ...next, ...clampFocus(boards, focus) };
  return next;
}

function setActiveBoard(state: DocumentWindowState, index: number, now: Date | undefined): DocumentWindowState {
  if (state.boards.length === 0) return state;
  const start = boardStart(state.boards, index);
  let boards = state.boards;
  let dirty = state.isDirty;
  let redoStack = state.redoStack;
  if (state.settings.autoSortOnLoad) {
    const board = boards[start.activeBoard]!;
    const sorted = sortBoardItems(board, now ?? new Date());
    if (sorted !== board) {
      boards = boards.map((b, i) => (i === start.activeBoard ? sorted : b));
      dirty = true;
      redoStack = [];
    }
  }
  return {
    ...state,
    boards,
    isDirty: dirty,
    redoStack,
    ...clampFocus(boards, start),
    readView: { ...state.readView, active: false },
  };
}

function returnHome(state: DocumentWindowState): DocumentWindowState {
  const fresh = initialDocumentWindowState();
  // View preferences and the board panel are the device's, not the document's.
  return {
    ...fresh,
    settings: initialDocumentSettings(),
    theme: state.theme,
    appViewScale: state.appViewScale,
    uiFontFamily: state.uiFontFamily,
    windowMode: state.windowMode,
    headerControlsSize: state.headerControlsSize,
    headerLayout: state.headerLayout,
    smoothScroll: state.smoothScroll,
    focusMode: state.focusMode,
    focusDimmingIntensity: state.focusDimmingIntensity,
    peekModifierPressed: state.peekModifierPressed,
    isBoardPanelCollapsed: state.isBoardPanelCollapsed,
    boardPanelWidth: state.boardPanelWidth,
    activePanel: state.activePanel,
  };
}

function markSaved(state: DocumentWindowState, action: Extract<DocumentStateAction, { type: 'MARK_SAVED' }>) {
  const { source } = action;
  if (source) {
    // A save of a document the window no longer shows, or of a revision it has moved past.
    if (!sameDocumentHandle(state.documentHandle, source.handle)) return state;
    if (!sameRevision(state.fileRevision, source.revision)) return state;
  }
  const stillDirty =
    state.isDirty && !!source && documentText(state) !== source.content;
  return { ...state, fileRevision: action.revision, fileConflict: null, isDirty: stillDirty };
}

function toggle(map: Record<string, boolean>, id: string): Record<string, boolean> {
  const next = { ...map };
  if (next[id]) delete next[id];
  else next[id] = true;
  return next;
}

function reduceState(state: DocumentWindowState, action: DocumentStateAction): DocumentWindowState {
  switch (action.type) {
    case 'LOAD_FILE':
      return loadFile(state, action);
    case 'RETURN_HOME':
      return returnHome(state);
    case 'MARK_SAVED':
      return markSaved(state, action);
    case 'SET_FILE_CONFLICT':
      return { ...state, fileConflict: action.kind === null ? null : { kind: action.kind } };
    case 'SET_FILE_OPEN':
      return state.fileOpen === action.fileOpen ? state : { ...state, fileOpen: action.fileOpen };
    case 'KEEP_DRAFT':
      // Refused in a read-only window like any other edit; a conflict does not hold it back.
      if (action.edit.type !== 'EDIT_ITEM' && action.edit.type !== 'DELETE_ITEM') return state;
      return applyEdit(state, action.edit, false);
    case 'UNDO':
      if (state.fileConflict) return state;
      return applyHistory(state, stepBack(state.boards, state.undoStack, state.redoStack));
    case 'REDO':
      if (state.fileConflict) return state;
      return applyHistory(state, stepForward(state.boards, state.undoStack, state.redoStack));
    case 'UPDATE_SETTINGS': {
      const settings = normalizeDocumentSettings(action.settings, state.settings);
      if (JSON.stringify(settings) === JSON.stringify(state.settings)) return state;
      return { ...state, settings, isDirty: true };
    }
    case 'UPDATE_COMPANION_GEOMETRY': {
      const current = state.settings.companionWindow;
      const g = action.geometry;
      if (current && current.x === g.x && current.y === g.y && current.width === g.width && current.height === g.height)
        return state;
      return { ...state, settings: { ...state.settings, companionWindow: { ...g } }, isDirty: true };
    }
    case 'SET_ACTIVE_SESSION':
      // Opening a document clears a session it never had: no state change, so no redraw.
      return state.activeSession === action.session ? state : { ...state, activeSession: action.session };
    case 'SET_ACTIVE_SESSION_DIRTY':
      return state.activeSession ? { ...state, activeSession: { ...state.activeSession, dirty: action.dirty } } : state;
    case 'SET_ACTIVE_BOARD':
      return setActiveBoard(state, action.index, action.now);
    case 'SET_ACTIVE_PANEL':
      return { ...state, activePanel: action.panel };
    case 'SET_FOCUSED_BOARD':
      return { ...state, ...clampFocus(state.boards, { ...focusOf(state), focusedBoardIndex: action.index }) };
    case 'SET_FOCUS': {
      const focus = clampFocus(state.boards, {
        ...focusOf(state),
        focusedBoardIndex: action.boardIndex ?? state.focusedBoardIndex,
        focusedColumnIndex: action.columnIndex,
        focusedItemIndex: action.itemIndex,
      });
      const column = state.boards[focus.focusedBoardIndex]?.columns[focus.focusedColumnIndex];
      const card = focus.focusedItemIndex === null ? undefined : column?.items[focus.focusedItemIndex];
      const last = column && card ? { ...state.lastFocusedItemIdByColumnId, [column.id]: card.id } : state.lastFocusedItemIdByColumnId;
      return { ...state, ...focus, lastFocusedItemIdByColumnId: last };
    }
    case 'TOGGLE_BOARD_PANEL':
      return { ...state, isBoardPanelCollapsed: !state.isBoardPanelCollapsed };
    case 'SET_BOARD_PANEL_WIDTH':
      return { ...state, boardPanelWidth: cleanBoardPanelWidth(action.width) };
    case 'SET_FILTER':
      return { ...state, filter: action.filter };
    case 'SET_FILTER_MODE':
      return { ...state, filterMode: action.mode };
    case 'TOGGLE_BOARD_CARD_COLLAPSE':
      return { ...state, collapsedBoards: toggle(state.collapsedBoards, action.boardId) };
    case 'TOGGLE_COLUMN_CARD_COLLAPSE':
      return { ...state, collapsedColumns: toggle(state.collapsedColumns, action.columnId) };
    case 'SET_PEEK_MODIFIER':
      return state.peekModifierPressed === action.pressed ? state : { ...state, peekModifierPressed: action.pressed };
    case 'SET_STORY_LANGUAGE':
      return { ...state, storyTranslation: { ...state.storyTranslation, language: action.language } };
    case 'SET_STORY_TRANSLATION_DOC':
      return { ...state, storyTranslation: { ...state.storyTranslation, doc: action.doc } };
    case 'HYDRATE_READ_WINDOW':
      return hydrateReadWindow(state, action.payload);
    default:
      return reduceViewPreference(state, action);
  }
}

export function documentWindowReducer(state: DocumentWindowState, action: DocumentWindowAction): DocumentWindowState {
  const next = isDocumentStateAction(action) ? reduceState(state, action) : applyEdit(state, action);
  return afterSettingsChange(state, next, action);
}

