// What the way home asks first, from the window's state.
import type { DocumentWindowState } from '../document-state';

export type HomeQuestion = 'draft' | 'readOnlyDirty' | 'dirty' | 'conflict' | null;

export function homeQuestion(state: Pick<DocumentWindowState, 'readOnly' | 'isDirty' | 'fileConflict'>, inlineEditOpen: boolean): HomeQuestion {
  if (inlineEditOpen) return 'draft';
  if (state.readOnly && state.isDirty) return 'readOnlyDirty';
  if (state.isDirty) return 'dirty';
  if (state.fileConflict) return 'conflict';
  return null;
}

/** What reloading from disk does, once the file has been read. */
export type ReloadStep = 'conflict' | 'confirm' | 'upToDate' | 'load';

export function reloadStep(options: { forced: boolean; confirmed: boolean; dirty: boolean; revisionChanged: boolean }): ReloadStep {
  if (!options.forced && options.dirty && options.revisionChanged) return 'conflict';
  if ((options.forced || options.dirty) && !options.confirmed) return 'confirm';
  if (!options.forced && !options.dirty && !options.revisionChanged) return 'upToDate';
  return 'load';
}
