// The per-window document state: one record, changed only by the window's reducer.
import type { DocumentHandle, FileRevision } from '../bridge';
import { DEFAULT_READ_VIEW_OPTIONS, type Board, type DocumentSettings, type ReadViewOptions } from '../document';
import type { DocumentSelection } from '../editing';
import { initialDocumentSettings } from './deviceStorage';
import {
  storedBoardPanelWidth,
  storedViewPreferences,
  type FocusMode,
  type HeaderControlsSize,
  type HeaderLayout,
  type SmoothScroll,
  type Theme,
  type WindowMode,
} from './viewPreferences';

/** Undo keeps this many earlier `boards` lists, redo as many later ones. */
export const UNDO_LIMIT = 50;

export type FileConflictKind = 'save-conflict' | 'external-change';

export interface FileConflict {
  kind: FileConflictKind;
}

/** The session file a window belongs to; its shape is the session feature's. */
export interface ActiveSession {
  path: string;
  dirty?: boolean;
  [field: string]: unknown;
}

export type ReadViewScope = { kind: 'board' } | { kind: 'column'; columnId: string };

export interface ReadViewState {
  active: boolean;
  scope: ReadViewScope;
  boardOptions: ReadViewOptions;
  /** Per-column overrides by column id. */
  columnOptions: Record<string, Partial<ReadViewOptions>>;
  activeColumns: string[];
}

export interface StoryTranslation {
  language: string | null;
  doc: unknown;
}

export interface DocumentWindowState {
  documentHandle: DocumentHandle | null;
  activeSession: ActiveSession | null;
  fileRevision: FileRevision | null;
  fileConflict: FileConflict | null;
  boards: Board[];
  settings: DocumentSettings;
  fileOpen: boolean;
  /**
   * The front-matter block the file holds when the reader could not take it as settings; saves
   * write it back as it stands until the writer changes a setting.
   */
  keptFrontMatter: string | null;
  isDirty: boolean;
  readOnly: boolean;
  documentReadOnly: boolean;
  undoStack: Board[][];
  redoStack: Board[][];
  activeBoard: number;
  focusedBoardIndex: number;
  focusedColumnIndex: number;
  focusedItemIndex: number | null;
  lastFocusedItemIdByColumnId: Record<string, string>;
  activePanel: 'main' | 'boards';
  isBoardPanelCollapsed: boolean;
  boardPanelWidth: number;
  filter: string;
  filterMode: 'tags' | 'text';
  collapsedBoards: Record<string, boolean>;
  collapsedColumns: Record<string, boolean>;
  collapsedGroups: Record<string, boolean>;
  /** Card selection (its shape is the board's). */
  selection: unknown;
  /** Column or card selection of the outline. */
  documentSelection: DocumentSelection | null;
  readView: ReadViewState;
  storyTranslation: StoryTranslation;
  theme: Theme;
  appViewScale: number;
  uiFontFamily: string;
  windowMode: WindowMode;
  headerControlsSize: HeaderControlsSize;
  headerLayout: HeaderLayout;
  smoothScroll: SmoothScroll;
  focusMode: FocusMode;
  focusDimmingIntensity: number;
  peekModifierPressed: boolean;
}

export function inactiveReadView(boardOptions: ReadViewOptions = DEFAULT_READ_VIEW_OPTIONS): ReadViewState {
  return { active: false, scope: { kind: 'board' }, boardOptions: { ...boardOptions }, columnOptions: {}, activeColumns: [] };
}

export function initialDocumentWindowState(): DocumentWindowState {
  return {
    documentHandle: null,
    activeSession: null,
    fileRevision: null,
    fileConflict: null,
    boards: [],
    settings: initialDocumentSettings(),
    fileOpen: false,
    keptFrontMatter: null,
    isDirty: false,
    readOnly: false,
    documentReadOnly: false,
    undoStack: [],
    redoStack: [],
    activeBoard: 0,
    focusedBoardIndex: 0,
    focusedColumnIndex: 0,
    focusedItemIndex: null,
    lastFocusedItemIdByColumnId: {},
    activePanel: 'main',
    isBoardPanelCollapsed: false,
    boardPanelWidth: storedBoardPanelWidth(),
    filter: '',
    filterMode: 'tags',
    collapsedBoards: {},
    collapsedColumns: {},
    collapsedGroups: {},
    selection: null,
    documentSelection: null,
    readView: inactiveReadView(),
    storyTranslation: { language: null, doc: null },
    ...storedViewPreferences(),
    peekModifierPressed: false,
  };
}

/** Whether the window may write its document: it has one, knows its revision and is not blocked. */
export function canWriteDocument(state: DocumentWindowState): boolean {
  return state.documentHandle !== null && state.fileRevision !== null && state.fileConflict === null && !state.readOnly;
}
