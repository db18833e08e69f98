// A read-only window receiving everything it shows from the window that opened it.
import type { DocumentHandle } from '../bridge';
import type { Board, DocumentSettings, ReadViewOptions } from '../document';
import type { DocumentWindowState } from './state';
import type { Theme } from './viewPreferences';

export interface ReadWindowPayload {
  documentHandle: DocumentHandle | null;
  boards: Board[];
  activeBoard: number;
  settings: DocumentSettings;
  theme?: Theme;
  uiFontFamily?: string;
  readViewBoardOptions?: ReadViewOptions;
  readViewColumnOptions?: Record<string, Partial<ReadViewOptions>>;
  storyLanguage?: string | null;
}

export function hydrateReadWindow(state: DocumentWindowState, payload: ReadWindowPayload): DocumentWindowState {
  if (!payload || !Array.isArray(payload.boards)) return state;
  const first = state.boards.length === 0;
  const activeBoard = Math.max(0, Math.min(payload.boards.length - 1, Math.trunc(Number(payload.activeBoard) || 0)));
  const next: DocumentWindowState = {
    ...state,
    documentHandle: payload.documentHandle ?? null,
    boards: payload.boards,
    activeBoard,
    focusedBoardIndex: activeBoard,
    settings: payload.settings ?? state.settings,
    uiFontFamily: typeof payload.uiFontFamily === 'string' && payload.uiFontFamily.trim() !== '' ? payload.uiFontFamily : state.uiFontFamily,
    readOnly: true,
    isDirty: false,
    fileOpen: false,
    undoStack: [],
    redoStack: [],
    readView: { ...state.readView, active: true },
  };
  // The look the reader chose stays once the window shows something.
  if (!first) return next;
  return {
    ...next,
    theme: payload.theme === 'dark' || payload.theme === 'light' ? payload.theme : state.theme,
    readView: {
      ...next.readView,
      boardOptions: payload.readViewBoardOptions ?? next.readView.boardOptions,
      columnOptions: payload.readViewColumnOptions ?? next.readView.columnOptions,
    },
    storyTranslation: payload.storyLanguage !== undefined ? { ...state.storyTranslation, language: payload.storyLanguage } : state.storyTranslation,
  };
}
