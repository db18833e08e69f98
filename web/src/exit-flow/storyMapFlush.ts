// The story map's pending writes, flushed before a window lets go of its document. The story map
// registers its flusher when it exists; until then there is nothing to flush.
import type { DocumentHandle } from '../bridge';

export type StoryMapFlusher = (handle: DocumentHandle) => Promise<void>;

let flusher: StoryMapFlusher | null = null;

export function registerStoryMapFlusher(next: StoryMapFlusher | null): () => void {
  flusher = next;
  return () => {
    if (flusher === next) flusher = null;
  };
}

export async function flushStoryMapWrites(handle: DocumentHandle): Promise<void> {
  if (flusher) await flusher(handle);
}
