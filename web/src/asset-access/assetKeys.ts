// The keys under which a window files asset statuses: document, board and reference.
import type { DocumentHandle } from '../bridge';

export function assetDocumentKey(handle: DocumentHandle | null | undefined, documentPath: string): string {
  if (!handle) return `path:${documentPath}`;
  if (handle.kind === 'path') return `path:${handle.path}`;
  return `bookmark:${handle.lastKnownPath !== '' ? handle.lastKnownPath : handle.displayName}`;
}

/** A reference written with `\` and one written with `/` share a key. */
export function assetStatusKey(
  handle: DocumentHandle | null | undefined,
  documentPath: string,
  boardName: string,
  assetPath: string,
): string {
  return `${assetDocumentKey(handle, documentPath)}|${boardName}|${assetPath.replace(/\\/g, '/')}`;
}
