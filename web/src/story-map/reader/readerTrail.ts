// What the linear view shows right now, for the map's AI menu: the order of its passages and,
// when a story path is read, the path that was walked.
import { createStore } from 'zustand/vanilla';
import type { ReadingSequence } from './sequence';
import type { ReadingPath } from './storyPath';

export interface ReaderShown {
  sequence: ReadingSequence;
  cardIds: readonly string[];
  path: ReadingPath | null;
}

export interface ReaderTrail {
  shown: ReaderShown | null;
  show(shown: ReaderShown | null): void;
}

export type ReaderTrailStore = ReturnType<typeof createReaderTrail>;

export function createReaderTrail() {
  return createStore<ReaderTrail>((set) => ({ shown: null, show: (shown) => set({ shown }) }));
}
