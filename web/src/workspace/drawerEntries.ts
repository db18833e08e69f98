// The recent files the documents drawer offers: neither the current document nor one of the
// session's, at most eight.
import type { DocumentHandle } from '../bridge';
import { recentDocumentKey } from '../recent-documents';
import { isSessionHandle } from './pickDocument';

export const DRAWER_RECENT_LIMIT = 8;

export function drawerRecentFiles(
  recent: readonly DocumentHandle[],
  current: DocumentHandle | null,
  sessionDocuments: readonly DocumentHandle[],
): DocumentHandle[] {
  const excluded = new Set([current, ...sessionDocuments].filter((h): h is DocumentHandle => !!h).map(recentDocumentKey));
  return recent
    .filter((handle) => !excluded.has(recentDocumentKey(handle)) && !isSessionHandle(handle))
    .slice(0, DRAWER_RECENT_LIMIT);
}
