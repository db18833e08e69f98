// Tag paths: `/` separates levels and a level may be a quoted stretch.
import { quotedStretchEnd } from './quotes';

/** The levels of a tag as written, split at `/` outside quoted stretches. */
export function splitTagLevels(tag: string): string[] {
  const levels: string[] = [];
  let current = '';
  for (let i = 0; i < tag.length; i++) {
    const ch = tag[i]!;
    if (ch === '/') {
      levels.push(current);
      current = '';
      continue;
    }
    const end = quotedStretchEnd(tag, i);
    if (end > 0) {
      current += tag.slice(i, end);
      i = end - 1;
      continue;
    }
    current += ch;
  }
  levels.push(current);
  return levels;
}

/**
 * The tag as compared and shown: without a leading `::#` or `#`, each level reduced to
 * letters, digits, `_` and `-`, empty levels dropped. Letter case is kept; callers compare
 * case-insensitively.
 */
export function normalizeTag(tag: string): string {
  const bare = tag.startsWith('::#') ? tag.slice(3) : tag.startsWith('#') ? tag.slice(1) : tag;
  return splitTagLevels(bare)
    .map((level) => level.replace(/[^\p{L}\p{N}_-]/gu, ''))
    .filter((level) => level !== '')
    .join('/');
}
