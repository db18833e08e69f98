// The story map's find scope: while the map is shown it sets what the find panel searches and how
// a match is revealed; without it the panel works on the board view.
import { createStore } from 'zustand/vanilla';
import type { StoryMapFindHost } from './FindReplacePanel';

export const mapFindScope = createStore<{ scope: StoryMapFindHost | null }>(() => ({ scope: null }));

/** Sets the scope and returns its removal (which leaves a newer scope in place). */
export function setMapFindScope(scope: StoryMapFindHost): () => void {
  mapFindScope.setState({ scope });
  return () => {
    if (mapFindScope.getState().scope === scope) mapFindScope.setState({ scope: null });
  };
}
