// What the rest of the window calls of the story map: the flush before a window lets go of its
// document, and the copy of a map onto a new copy of the document.
import { invoke, type DocumentHandle } from '../../bridge';
import { registerStoryMapCopier } from '../../document-state/storyMapCopy';
import { registerStoryMapFlusher } from '../../exit-flow/storyMapFlush';
import { flushStoryMapWrites, saveStoryMapNow } from './registry';

/** Flushes the source's map, so the copy gets what was last shown, then copies its side file. */
export async function copyStoryMapToCopy(source: DocumentHandle, copy: DocumentHandle): Promise<void> {
  if (source.kind !== 'path' || copy.kind !== 'path' || source.path === copy.path) return;
  await saveStoryMapNow(source);
  const text = await invoke('read_story_map', { handle: source });
  if (text === null) return;
  await invoke('write_story_map', { handle: copy, expected: null, content: text, preserve: false });
}

let installed = false;

export function installStoryMapHooks(): void {
  if (installed) return;
  installed = true;
  registerStoryMapCopier(copyStoryMapToCopy);
  registerStoryMapFlusher(flushStoryMapWrites);
}
