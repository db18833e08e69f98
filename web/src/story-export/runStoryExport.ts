// Puts one exported story into a folder: finds what already exists there, lets the writer
// keep files, writes the scripts and copies the media.
import { invoke } from '../bridge';
import { absoluteAssetPath } from '../card-content/mediaPaths';
import type { StoryExportBundle } from './playModeJson';
import type { StoryExportDestination } from './storyExportPreferences';

export interface StoryExportRunResult {
  directory: string;
  /** Source files whose copy failed or could not be attempted. */
  missing: string[];
  /** Relative paths the run left as they were. */
  kept: string[];
}

/** Answers the offered paths to keep, or null when the writer cancelled. */
export type AskKeep = (offered: string[], directory: string) => Promise<string[] | null>;

export const EXPORT_FILENAMES_COLLIDE = 'Export filenames collide';

function assertNoCollision(paths: string[]): void {
  const seen = new Set<string>();
  for (const path of paths) {
    const key = path.toLowerCase();
    if (seen.has(key)) throw new Error(EXPORT_FILENAMES_COLLIDE);
    seen.add(key);
  }
}

async function copyMedia(directory: string, bundle: StoryExportBundle, kept: Set<string>): Promise<string[]> {
  const { copies, documentPath, boardName } = bundle.assets;
  if (copies.length === 0) return [];
  // An unsaved document has no folder its media could come from.
  if (!documentPath) return copies.map((c) => c.sourceFile);
  const missing: string[] = [];
  const requests: { source: string; destRel: string }[] = [];
  const sourceOf = new Map<string, string>();
  for (const copy of copies) {
    const source = absoluteAssetPath(copy.documentPath ?? documentPath, copy.boardName ?? boardName, copy.sourceFile);
    if (source === null) {
      if (!kept.has(copy.destRelPath)) missing.push(copy.sourceFile);
      continue;
    }
    requests.push({ source, destRel: copy.destRelPath });
    sourceOf.set(copy.destRelPath, copy.sourceFile);
  }
  if (requests.length === 0) return missing;
  try {
    const failed = await invoke('copy_assets_into_export', { baseDir: directory, documentPath, copies: requests, skip: [...kept] });
    for (const dest of failed) missing.push(sourceOf.get(dest) ?? dest);
  } catch (error) {
    console.error('Asset copy failed', error);
    return copies.map((c) => c.sourceFile);
  }
  return missing;
}

/** Null when the writer cancelled; nothing is written then. Throws on a failed command. */
export async function runStoryExport(
  directory: string,
  bundle: StoryExportBundle,
  preference: StoryExportDestination,
  askKeep: AskKeep,
): Promise<StoryExportRunResult | null> {
  const scriptPaths = bundle.files.map((f) => f.path);
  const mediaPaths = preference.includeMedia ? bundle.assets.copies.map((c) => c.destRelPath) : [];
  assertNoCollision([...scriptPaths, ...mediaPaths]);

  const existing = new Set(await invoke('inspect_story_export', { directory, paths: [...scriptPaths, ...mediaPaths] }));
  const existingScripts = scriptPaths.filter((p) => existing.has(p));
  const existingMedia = mediaPaths.filter((p) => existing.has(p));
  const offered = [...existingScripts, ...(preference.mediaOverwrite === 'ask' ? existingMedia : [])];

  const kept = new Set<string>();
  if (offered.length > 0) {
    const answer = await askKeep(offered, directory);
    if (answer === null) return null;
    const offeredSet = new Set(offered);
    for (const path of answer) if (offeredSet.has(path)) kept.add(path);
  }
  if (preference.mediaOverwrite === 'keep') for (const path of existingMedia) kept.add(path);

  for (const file of bundle.files) {
    if (kept.has(file.path)) continue;
    await invoke('write_story_export_file', { directory, relative: file.path, content: file.content });
  }
  const missing = preference.includeMedia ? await copyMedia(directory, bundle, kept) : [];
  return { directory, missing, kept: [...kept] };
}
