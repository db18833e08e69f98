// What the parent window sends its Read Window: the document as the reader sees it, and the
// parent's focus as a scope.
import type { DocumentWindowState } from '../document-state';
import type { ReadWindowPayload } from '../document-state/hydrateReadWindow';
import { handleFileName, handlePath } from '../document-handle';
import type { ParentScope } from './scope';

export type CompanionSyncPayload = ReadWindowPayload & { documentPath: string };

export function companionSyncPayload(state: DocumentWindowState): CompanionSyncPayload {
  return {
    boards: state.boards,
    activeBoard: state.activeBoard,
    readViewBoardOptions: state.readView.boardOptions,
    readViewColumnOptions: state.readView.columnOptions,
    theme: state.theme,
    settings: state.settings,
    uiFontFamily: state.uiFontFamily,
    documentPath: handlePath(state.documentHandle),
    documentHandle: state.documentHandle,
    storyLanguage: state.storyTranslation.language,
  };
}

export function companionParentScope(state: Pick<DocumentWindowState, 'boards' | 'activeBoard' | 'focusedColumnIndex'>): ParentScope {
  const column = state.focusedColumnIndex >= 0 ? state.boards[state.activeBoard]?.columns[state.focusedColumnIndex] : undefined;
  return column ? { kind: 'column', columnId: column.id } : { kind: 'board' };
}

export function companionTitle(state: Pick<DocumentWindowState, 'boards' | 'activeBoard' | 'documentHandle'>, t: (key: string, values?: Record<string, unknown>) => string): string {
  const file = handleFileName(state.documentHandle);
  if (!file) return t('window.roles.companion');
  return t('companion.titleWithFile', { board: state.boards[state.activeBoard]?.name ?? '', file });
}

/** Whether a change of the window state is one the Read Window shows. */
export function payloadChanged(next: DocumentWindowState, prev: DocumentWindowState): boolean {
  return (
    next.boards !== prev.boards ||
    next.activeBoard !== prev.activeBoard ||
    next.readView.boardOptions !== prev.readView.boardOptions ||
    next.readView.columnOptions !== prev.readView.columnOptions ||
    next.theme !== prev.theme ||
    next.uiFontFamily !== prev.uiFontFamily ||
    next.settings !== prev.settings ||
    next.storyTranslation.language !== prev.storyTranslation.language ||
    next.documentHandle !== prev.documentHandle
  );
}

export function scopeChanged(next: DocumentWindowState, prev: DocumentWindowState): boolean {
  return next.activeBoard !== prev.activeBoard || next.focusedColumnIndex !== prev.focusedColumnIndex || next.boards !== prev.boards;
}
