// The recent files as the welcome screen lists them: repeats removed, in last-opened order or by
// name.
import type { DocumentHandle } from '../bridge';
import { handleDisplayPath, handleFileName, handlePath } from '../document-handle';

export type RecentSortOrder = 'lastOpened' | 'name';

/** Entries with the same key are one file: the path, else the display path, else the name. */
export function recentEntryKey(handle: DocumentHandle): string {
  const raw = handlePath(handle) || handleDisplayPath(handle) || handleFileName(handle);
  return raw.trim().toLowerCase();
}

/**
 * The recent list without repeats (the first of equal keys stays) and without entries that have
 * no key. Session files stay: opening one restores its windows.
 */
export function shownRecentList(list: readonly DocumentHandle[]): DocumentHandle[] {
  const seen = new Set<string>();
  const out: DocumentHandle[] = [];
  for (const handle of list) {
    const key = recentEntryKey(handle);
    if (key === '' || seen.has(key)) continue;
    seen.add(key);
    out.push(handle);
  }
  return out;
}

/** By file name, then by the folder shown, ignoring case and accents; else as given. */
export function sortRecentList(list: readonly DocumentHandle[], order: RecentSortOrder, locale?: string): DocumentHandle[] {
  if (order === 'lastOpened') return [...list];
  let collator: Intl.Collator;
  try {
    collator = new Intl.Collator(locale, { sensitivity: 'base' });
  } catch {
    collator = new Intl.Collator(undefined, { sensitivity: 'base' });
  }
  return [...list].sort(
    (a, b) =>
      collator.compare(handleFileName(a), handleFileName(b)) || collator.compare(handleDisplayPath(a), handleDisplayPath(b)),
  );
}

/** The most recent file is the first shown, whatever the sort order. */
export function mostRecentFile(shown: readonly DocumentHandle[]): DocumentHandle | null {
  return shown[0] ?? null;
}
