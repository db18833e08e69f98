// Which image files a Word export names by path: only files in the source document's asset
// folder, the tree the backend serves to the page. Anything else (another folder, a climb out
// with "..", a data or other URL) is sent without a path and shows as its fallback text.
import { documentFolderName } from '../../card-content/folderNames';
import { absoluteAssetPath } from '../../card-content/mediaPaths';
import type { ImagePathResolver } from './inlineRuns';

function folderOf(documentPath: string): string {
  const cut = documentPath.lastIndexOf('/');
  return cut <= 0 ? '/' : documentPath.slice(0, cut);
}

/** The asset tree of a document: `<folder>/assets/doc-<name>`. */
export function assetScopeOf(documentPath: string): string {
  const folder = folderOf(documentPath);
  return `${folder === '/' ? '' : folder}/assets/${documentFolderName(documentPath)}`;
}

function insideScope(path: string, scope: string): boolean {
  return path.startsWith(`${scope}/`) && path.length > scope.length + 1;
}

/** An embedded file (`![[…]]`) as its absolute asset path; null when it has none. */
export function embedImagePath(sourceDocumentPath: string, boardName: string, filename: string): string | null {
  // An unsaved document has no asset folder the backend would read from.
  if (sourceDocumentPath === '') return null;
  return absoluteAssetPath(sourceDocumentPath, boardName, filename);
}

const SCHEME = /^[A-Za-z][A-Za-z0-9+.-]*:/;

/** Markdown image targets read against the source document's folder, kept inside its asset tree. */
export function markdownImageResolver(sourceDocumentPath: string): ImagePathResolver {
  return (url) => {
    const target = url.trim().replace(/\\/g, '/');
    if (sourceDocumentPath === '' || target === '' || SCHEME.test(target)) return null;
    const relative = target.startsWith('/') ? null : target.replace(/^\.\//, '');
    const segments = (relative === null ? target : relative).split('/').filter((s) => s !== '');
    if (segments.some((s) => s === '.' || s === '..')) return null;
    const base = relative === null ? '' : folderOf(sourceDocumentPath).replace(/\/$/, '');
    const path = `${base}/${segments.join('/')}`;
    return insideScope(path, assetScopeOf(sourceDocumentPath)) ? path : null;
  };
}
