// When two revisions name the same content. Modification times never take part: a file touched
// without change keeps its revision.
import type { FileRevision } from '../bridge';

export function sameRevision(a: FileRevision | null | undefined, b: FileRevision | null | undefined): boolean {
  if (!a || !b) return !a && !b;
  return a.size === b.size && a.hash === b.hash;
}
