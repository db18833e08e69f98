// Where a card's media reference points: its path under the assets folder and on disk.
import { boardFolderName, documentFolderName } from './folderNames';

/** `\` read as `/`; a leading `./` marks a path relative to the document's asset folder. */
export function isDocumentRelative(reference: string): boolean {
  return reference.replace(/\\/g, '/').startsWith('./');
}

/** The reference's segments: `\` as `/`, split on `/`, empty segments dropped. */
export function referenceSegments(reference: string): string[] {
  return reference
    .replace(/\\/g, '/')
    .split('/')
    .filter((segment) => segment !== '');
}

// Segments below the document or board folder. A reference that climbs with `..` or names
// the current folder anywhere but at its start could leave the asset folder, so it maps to
// nothing and the embed shows as missing.
function contentSegments(reference: string): string[] | null {
  const segments = referenceSegments(reference);
  if (isDocumentRelative(reference)) segments.shift();
  if (segments.some((s) => s === '.' || s === '..')) return null;
  return segments;
}

/** The path under the assets folder ('' when the reference names nothing usable). */
export function assetRelativePath(documentPath: string, boardName: string, reference: string): string {
  const segments = contentSegments(reference);
  if (!segments || segments.length === 0) return '';
  const base = isDocumentRelative(reference)
    ? [documentFolderName(documentPath)]
    : [documentFolderName(documentPath), 'boards', boardFolderName(boardName)];
  return [...base, ...segments].join('/');
}

/** The absolute file path of a reference, in the document path's own separator; null when unusable. */
export function absoluteAssetPath(documentPath: string, boardName: string, reference: string): string | null {
  const segments = contentSegments(reference);
  if (!segments || segments.length === 0) return null;
  const separator = documentPath.includes('\\') ? '\\' : '/';
  const cut = Math.max(documentPath.lastIndexOf('/'), documentPath.lastIndexOf('\\'));
  const folder = cut === -1 ? '.' : documentPath.slice(0, cut);
  const parts = [folder, 'assets', documentFolderName(documentPath)];
  if (!isDocumentRelative(reference)) parts.push('boards', boardFolderName(boardName));
  return [...parts, ...segments].join(separator);
}

/** Appends the file's revision so a changed file gets a new URL and is fetched again. */
export function withRevision(url: string, revision: string | null | undefined): string {
  if (!revision) return url;
  return `${url}${url.includes('?') ? '&' : '?'}v=${encodeURIComponent(revision)}`;
}
