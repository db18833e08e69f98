// The texts the map store shows, translated; known texts of the backend and the worker included.
import { translate } from '../../i18n';
import { TOO_MANY_NODES } from '../model/encode';
import { BOTH_FAILED } from './saveQueue';

export const CONFLICT = 'Story Map changed on disk. Reload it before saving.';
export const RECOVERY_DAMAGED = 'The recovery layout is damaged or unsupported. The current arrangement was kept.';
export const DOCUMENT_CHANGED = 'The document changed while preparing the layout. The arrangement was kept; retry when editing is finished.';
export const NEEDS_WORKSPACE = 'Story Map requires an open document workspace';

export type StorageIssue = 'folderAccess' | 'downloading' | 'offline';

const STORAGE_PREFIXES: [string, StorageIssue][] = [
  ['permission-required:', 'folderAccess'],
  ['icloud-downloading:', 'downloading'],
  ['icloud-offline:', 'offline'],
];

export function storageIssueOf(message: string): StorageIssue | null {
  for (const [prefix, issue] of STORAGE_PREFIXES) if (message.startsWith(prefix)) return issue;
  return null;
}

const KNOWN: Record<string, string> = {
  [CONFLICT]: 'storyMap.errors.conflict',
  [BOTH_FAILED]: 'storyMap.errors.bothFailed',
  [TOO_MANY_NODES]: 'storyMap.errors.tooManyNodes',
  [RECOVERY_DAMAGED]: 'storyMap.errors.recoveryDamaged',
  [DOCUMENT_CHANGED]: 'storyMap.errors.documentChanged',
};

/** The text to show for a failure: storage issues by their message, known texts translated. */
export function shownError(message: string): string {
  const issue = storageIssueOf(message);
  if (issue) return translate(`storyMap.storage.${issue}`);
  const key = KNOWN[message];
  return key ? translate(key) : message;
}
