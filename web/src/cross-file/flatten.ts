// Instances replaced by their content across documents: every nested reference is read against
// the document its card belongs to, and a card already on the path adds nothing.
import { segmentCardText } from '../card-content/segments';
import { parseReferenceTarget } from '../card-content/referenceTarget';
import type { Board } from '../document';
import { resolveReference, type CrossFileLoader, type ResolveContext } from './resolve';

export interface FlattenContext {
  boards: readonly Board[];
  documentPath: string | null;
  loader?: CrossFileLoader | null;
}

function contextFor(root: FlattenContext, documentPath: string): ResolveContext {
  if (documentPath === (root.documentPath ?? '')) return { boards: root.boards, documentPath: root.documentPath, loader: root.loader };
  const boards = root.loader?.boards(documentPath);
  return { boards: Array.isArray(boards) ? boards : [], documentPath, loader: root.loader };
}

export function flattenAcrossFiles(text: string, root: FlattenContext, at: string | null = root.documentPath, path: readonly string[] = []): string {
  const ctx = contextFor(root, at ?? '');
  const segments = segmentCardText(text);
  const parts = segments.map((segment, i) => {
    if (segment.type !== 'instance') return text.slice(segment.offset, segments[i + 1]?.offset ?? text.length);
    const found = resolveReference(segment.target, segment.mode, ctx);
    if (found.kind !== 'block' && found.kind !== 'card') return '';
    const id = `${found.source.documentPath}#${found.source.card.id}`;
    if (path.includes(id)) return '';
    return flattenAcrossFiles(found.content, root, found.source.documentPath, [...path, id]);
  });
  return parts.join('').replace(/\{\{([^{}\n]*)\}\}/g, (whole, inner: string) => {
    if (!parseReferenceTarget(inner)) return whole;
    const value = resolveReference(inner.trim(), 'inline', ctx);
    return value.kind === 'inline' && value.value !== null ? value.value : whole;
  });
}
