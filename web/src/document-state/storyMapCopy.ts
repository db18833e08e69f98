// Handing a document's story map to a new copy of the document. The story map feature may register
// its own copier (which first flushes the map it holds in memory); until then the side file on disk
// is copied as it is.
import { invoke, type DocumentHandle } from '../bridge';

export type StoryMapCopier = (source: DocumentHandle, copy: DocumentHandle) => Promise<void>;

/** Copies the side file of `source` to `copy`; throws with the error text when that fails. */
async function copySideFileOnDisk(source: DocumentHandle, copy: DocumentHandle): Promise<void> {
  // Story maps belong to desktop paths; a copy onto the same path has nothing to copy.
  if (source.kind !== 'path' || copy.kind !== 'path' || source.path === copy.path) return;
  const text = await invoke('read_story_map', { handle: source });
  if (text === null) return;
  await invoke('write_story_map', { handle: copy, expected: null, content: text, preserve: false });
}

let copier: StoryMapCopier = copySideFileOnDisk;

export function registerStoryMapCopier(next: StoryMapCopier | null): void {
  copier = next ?? copySideFileOnDisk;
}

export function copyStoryMapSidecar(source: DocumentHandle, copy: DocumentHandle): Promise<void> {
  return copier(source, copy);
}
