// The map's one path for story changes: run the command on the document as it is, send
// its actions as one batch, and believe it only once the document holds the result.
import type { Board, DocumentSettings } from '../../document';
import type { MapAction } from '../../editing';
import { translate } from '../../i18n';
import { runStoryCommand, storyCommandPendingIds, storyDocumentReducer, type StoryCommand, type StoryCommandResult, type StoryEngineState } from '../commands';
import type { StoryMapLayout } from '../model/types';

export interface StoryApplyDocument {
  getState(): StoryEngineState;
  dispatch(action: { type: 'APPLY_MAP_ACTIONS'; actions: MapAction[]; expectedBoards: Board[]; expectedSettings?: DocumentSettings }): void;
}

export type StoryApplyOutcome =
  | { applied: true; result: StoryCommandResult }
  | { applied: false; message: string; retained: boolean };

export interface StoryApplyOptions {
  layout: Pick<StoryMapLayout, 'nodes' | 'identity'> | null;
  /** An open editor holds a draft that conflicts with the source. */
  draftConflict?: boolean;
}

/** The document holds what the command computed: the same boards, card for card. */
function holdsResult(after: readonly Board[], expected: readonly Board[]): boolean {
  if (after === expected) return true;
  return JSON.stringify(after) === JSON.stringify(expected);
}

export function applyStoryCommand(doc: StoryApplyDocument, command: StoryCommand, options: StoryApplyOptions): StoryApplyOutcome {
  if (options.draftConflict) return { applied: false, message: translate('storyTools.apply.draftConflict'), retained: true };
  if (!options.layout) return { applied: false, message: translate('storyTools.apply.loading'), retained: true };
  if (storyCommandPendingIds(command, options.layout).length > 0) {
    return { applied: false, message: translate('storyTools.apply.dependsOnMove'), retained: true };
  }
  const state = doc.getState();
  let result: StoryCommandResult;
  try {
    result = runStoryCommand(state, command, storyDocumentReducer);
  } catch (error) {
    return { applied: false, message: error instanceof Error ? error.message : String(error), retained: false };
  }
  if (result.actions.length === 0) return { applied: true, result };
  doc.dispatch({ type: 'APPLY_MAP_ACTIONS', actions: result.actions, expectedBoards: state.boards, expectedSettings: state.settings });
  const after = doc.getState();
  // A batch the document refused, or took only in part, is never reported as applied.
  if (after.boards === state.boards || !holdsResult(after.boards, result.state.boards)) {
    return { applied: false, message: translate('storyTools.apply.refused'), retained: true };
  }
  return { applied: true, result };
}

export function appliedMessage(result: StoryCommandResult): string | null {
  return result.warnings.length > 0 ? translate('storyTools.apply.appliedWithWarnings', { count: result.warnings.length }) : null;
}
