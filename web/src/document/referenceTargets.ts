// Reference targets (`[path]#anchor[/section | .field…]`) and the internal links that point
// at a card by its link id.
import { isBlockId } from './anchors';

export type ReferenceAnchorKind = 'linkId' | 'blockId' | 'slug';

export interface ReferenceTarget {
  /** The document path, percent-decoded segment by segment; '' names the current document. */
  path: string;
  /** A card link id or block id (without `^`), or a card slug. */
  anchor: string;
  anchorKind: ReferenceAnchorKind;
  /** A heading's slug inside the card, else null. */
  section: string | null;
  /** Names of a field path into the card's properties block; empty when none. */
  fields: string[];
}

const scheme = /^[A-Za-z][A-Za-z0-9+.-]*:/;
const anchorPart =
  /^(?:(?:\^|%5e)((?:mkb|mk)-[A-Za-z0-9-]+)|([A-Za-z0-9_-]+))(?:\/([A-Za-z0-9_-]+)|((?:\.[\p{L}\p{N}_-]+)+))?$/iu;

function decodeSegment(segment: string): string {
  try {
    return decodeURIComponent(segment);
  } catch {
    // A stray `%` is a character of the file name rather than a broken reference.
    return segment;
  }
}

/** The target read into its parts; null for web addresses, other schemes and anything else. */
export function parseReferenceTarget(target: string): ReferenceTarget | null {
  if (scheme.test(target)) return null;
  const hash = target.indexOf('#');
  if (hash === -1) return null;
  const m = anchorPart.exec(target.slice(hash + 1));
  if (!m) return null;
  const id = m[1];
  // The id prefixes are lower case; only the percent-encoded caret may vary in case.
  if (id !== undefined && !/^mkb?-/.test(id)) return null;
  return {
    path: target.slice(0, hash).split('/').map(decodeSegment).join('/'),
    anchor: id ?? m[2]!,
    anchorKind: id === undefined ? 'slug' : isBlockId(id) ? 'blockId' : 'linkId',
    section: m[3] ?? null,
    fields: m[4] === undefined ? [] : m[4].slice(1).split('.'),
  };
}

function folderOf(path: string): string {
  const slash = path.lastIndexOf('/');
  return slash === -1 ? '' : path.slice(0, slash);
}

function normalizeSegments(segments: readonly string[], absolute: boolean): string[] {
  const out: string[] = [];
  for (const segment of segments) {
    if (segment === '' || segment === '.') continue;
    if (segment === '..') {
      if (out.length > 0 && out[out.length - 1] !== '..') out.pop();
      else if (!absolute) out.push('..');
      continue;
    }
    out.push(segment);
  }
  return out;
}

/** The document a target's (decoded) path names, resolved against the current document's folder. */
export function resolveReferencePath(path: string, currentDocumentPath: string): string {
  if (path === '') return currentDocumentPath;
  const absolute = path.startsWith('/');
  const joined = absolute ? path : `${folderOf(currentDocumentPath)}/${path}`;
  const rooted = joined.startsWith('/');
  return (rooted ? '/' : '') + normalizeSegments(joined.split('/'), rooted).join('/');
}

// Parentheses are encoded too: an unbalanced one would end the Markdown link target early.
const encodeSegment = (segment: string) =>
  encodeURIComponent(segment).replace(/[()]/g, (ch) => `%${ch.charCodeAt(0).toString(16).toUpperCase()}`);

/** The path from the current document's folder to another document, each segment percent-encoded. */
export function relativeDocumentPath(currentDocumentPath: string, targetDocumentPath: string): string {
  if (currentDocumentPath === targetDocumentPath) return '';
  const from = normalizeSegments(folderOf(currentDocumentPath).split('/'), true);
  const to = normalizeSegments(targetDocumentPath.split('/'), true);
  let common = 0;
  while (common < from.length && common < to.length - 1 && from[common] === to[common]) common++;
  return [...from.slice(common).map(() => '..'), ...to.slice(common).map(encodeSegment)].join('/');
}

function escapeLabel(label: string): string {
  return label.replace(/[\\[\]]/g, (ch) => `\\${ch}`);
}

/**
 * A Markdown link to a card by its link id: the target is the relative document path (left
 * out within the same document), `#^` and the id.
 */
export function formatInternalLink(
  label: string,
  linkId: string,
  targetDocumentPath: string,
  currentDocumentPath: string,
): string {
  const path = relativeDocumentPath(currentDocumentPath, targetDocumentPath);
  const text = label.trim() === '' ? 'Card' : escapeLabel(label);
  return `[${text}](${path}#^${linkId})`;
}
