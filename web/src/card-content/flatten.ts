// Text preparation of Markdown cards: instances flattened into the text when the view asks for
// it, and block-id markers removed, with a map back to offsets in the card text.
import { segmentCardText } from './segments';
import type { InlineValueResolution, InstanceResolution } from './types';
import { parseReferenceTarget } from './referenceTarget';

export interface Resolvers {
  resolveInstance?(target: string, mode: 'block' | 'card'): InstanceResolution;
  resolveInlineValue?(target: string): InlineValueResolution;
}

/** Instances replaced by their content, recursively; a card already on the path adds nothing. */
export function flattenInstances(text: string, resolvers: Resolvers, path: readonly string[] = []): string {
  const segments = segmentCardText(text);
  const parts = segments.map((segment, i) => {
    if (segment.type !== 'instance') return text.slice(segment.offset, segments[i + 1]?.offset ?? text.length);
    const found = resolvers.resolveInstance?.(segment.target, segment.mode);
    if (!found || found.status !== 'found' || path.includes(found.sourceId)) return '';
    return flattenInstances(found.content, resolvers, [...path, found.sourceId]);
  });
  return parts.join('').replace(/\{\{([^{}\n]*)\}\}/g, (whole, inner: string) => {
    if (!parseReferenceTarget(inner)) return whole;
    const value = resolvers.resolveInlineValue?.(inner.trim());
    return value?.status === 'found' ? value.value : whole;
  });
}

export interface PreparedText {
  text: string;
  /** Offset in the prepared text → offset in the card text; an end stays before a removed marker. */
  toSource(offset: number, isEnd?: boolean): number;
}

const BLOCK_ID = /[ \t]*(?<![^\s])\^mkb-[A-Za-z0-9-]+(?=\s|$)/g;

const UNCHANGED = (offset: number) => offset;

export function removeBlockIds(text: string): PreparedText {
  if (!text.includes('^mkb-')) return { text, toSource: UNCHANGED };
  const removed: Array<{ at: number; length: number }> = [];
  let kept = 0;
  let last = 0;
  let out = '';
  for (const m of text.matchAll(BLOCK_ID)) {
    out += text.slice(last, m.index);
    kept += m.index - last;
    removed.push({ at: kept, length: m[0].length });
    last = m.index + m[0].length;
  }
  out += text.slice(last);
  return {
    text: out,
    toSource(offset, isEnd = false) {
      let shift = 0;
      for (const r of removed) if (r.at < offset || (r.at === offset && !isEnd)) shift += r.length;
      return offset + shift;
    },
  };
}
