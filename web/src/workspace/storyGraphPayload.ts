// What an open story-graph window is kept in sync with.
import type { DocumentWindowState } from '../document-state';
import { handleDocumentKey } from '../document-handle';
import type { StoryGraphBoard, StoryGraphPayload } from '../windows';

export function storyGraphPayloadOf(state: DocumentWindowState): StoryGraphPayload {
  return {
    boards: state.boards as unknown as StoryGraphBoard[],
    activeBoardIndex: state.activeBoard,
    activeColumnIndex: state.focusedColumnIndex,
    filter: state.filter,
    filterMode: state.filterMode,
    themeVariant: state.theme === 'dark' ? 'dark' : 'light',
    playSettings: state.settings.playMode,
    documentKey: handleDocumentKey(state.documentHandle),
  };
}
