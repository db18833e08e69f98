// The document reducer the engine runs its actions through: the very step the story
// map's `APPLY_MAP_ACTIONS` batch takes, one action at a time.
import type { BoardDocument } from '../../document';
import { applyMapActions, type MapAction } from '../../editing';
import type { StoryEngineState } from './types';

export function storyDocumentReducer<S extends StoryEngineState & Partial<Pick<BoardDocument, 'fileOpen' | 'hasWelcomeScreenSettings'>>>(
  state: S,
  action: MapAction,
): S {
  const document: BoardDocument = {
    boards: state.boards,
    settings: state.settings,
    fileOpen: state.fileOpen ?? true,
    hasWelcomeScreenSettings: state.hasWelcomeScreenSettings ?? false,
  };
  const result = applyMapActions(document, [action], document.boards);
  if (!result.applied && result.reason !== undefined) throw new Error(`The document refused a story change (${result.reason}).`);
  return { ...state, boards: result.document.boards, settings: result.document.settings };
}
