// The shell's conversion of a file path into a URL of the `asset` scheme, which the backend's
// media protocol serves: host localhost and the whole path percent-encoded as one segment.
import { absoluteAssetPath } from '../card-content/mediaPaths';

export const ASSET_URL_PREFIX = 'asset://localhost/';

export function assetUrlOfPath(path: string): string {
  return ASSET_URL_PREFIX + encodeURIComponent(path);
}

/** Appends `v=<revision>`, so a file whose size or modification time changed gets a new URL. */
export function withAssetRevision(url: string, revision: string): string {
  return `${url}${url.includes('?') ? '&' : '?'}v=${encodeURIComponent(revision)}`;
}

/** The URL of a file path, with its revision when one is known. */
export function assetSourceUrl(path: string, revision?: string | null): string {
  const url = assetUrlOfPath(path);
  return revision == null ? url : withAssetRevision(url, revision);
}

/**
 * The `asset` URL of a card's media reference, resolved against the document's asset folder;
 * null when the reference names nothing usable (empty, or climbing out with `..`).
 */
export function assetReferenceUrl(
  documentPath: string,
  boardName: string,
  reference: string,
  revision?: string | null,
): string | null {
  if (documentPath === '') return null;
  const path = absoluteAssetPath(documentPath, boardName, reference);
  return path === null ? null : assetSourceUrl(path, revision);
}
