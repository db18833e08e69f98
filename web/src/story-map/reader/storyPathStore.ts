// The linear view's story path, shared with the rest of the map: the canvas draws it and takes
// branch choices on its edges, the inspector shows the state at a card's visit. The branch
// decisions live here so that a choice made on the canvas is the one the linear view follows.
import { createContext, useContext } from 'react';
import { createStore } from 'zustand/vanilla';
import type { PlayDocument } from '../../story/playDocument';
import type { ReadingPath } from './storyPath';

/** A path with the analysed document it was walked in. */
export interface ShownPath {
  path: ReadingPath;
  doc: PlayDocument;
}

export interface StoryPathState {
  /** The story path the linear view shows; null when it reads another sequence. */
  shown: ShownPath | null;
  /** Visit key → choice key of the branches chosen so far. */
  decisions: ReadonlyMap<string, string>;
  show(shown: ShownPath | null): void;
  choose(visitKey: string, choiceKey: string): void;
  restart(): void;
}

export type StoryPathStore = ReturnType<typeof createStoryPath>;

const NO_DECISIONS: ReadonlyMap<string, string> = new Map();

export function createStoryPath() {
  return createStore<StoryPathState>((set, get) => ({
    shown: null,
    decisions: NO_DECISIONS,
    show: (shown) => {
      const now = get().shown;
      if (now === shown || (now && shown && now.path === shown.path && now.doc === shown.doc)) return;
      set({ shown });
    },
    choose: (visitKey, choiceKey) => {
      if (get().decisions.get(visitKey) === choiceKey) return;
      set({ decisions: new Map(get().decisions).set(visitKey, choiceKey) });
    },
    restart: () => {
      if (get().decisions.size > 0) set({ decisions: NO_DECISIONS });
    },
  }));
}

export const StoryPathContext = createContext<StoryPathStore | null>(null);

/** The story path of the map around the caller; null outside a map. */
export function useStoryPathStore(): StoryPathStore | null {
  return useContext(StoryPathContext);
}
