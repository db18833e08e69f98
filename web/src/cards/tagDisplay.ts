// How a card shows its tags: which ones (all, free tags only, none) and in which colours.
import { normalizeTag, splitTagLevels, type TagColours, type TagVisibility } from '../document';

const STRUCTURAL = new Set(['choice', 'route', 'type', 'id', 'from', 'merge', 'label', 'cherry-pick', 'map', 'include']);

/** Free tags are the writer's own: not story structure, not play tags of the namespace. */
export function isFreeTag(tag: string, namespace: string): boolean {
  const bare = tag.replace(/^(::)?#/, '').trim();
  const levels = splitTagLevels(bare);
  const head = (levels[0] ?? '').trim().toLowerCase();
  if (head === namespace.toLowerCase()) return false;
  if (levels.length === 1 && (head === 'story' || head === 'author-only')) return false;
  if (levels.length > 1 && (STRUCTURAL.has(head) || head === 'story')) return false;
  return true;
}

export function visibleTags(tags: readonly string[], visibility: TagVisibility, namespace: string): string[] {
  if (visibility === 'none') return [];
  if (visibility === 'free') return tags.filter((t) => isFreeTag(t, namespace));
  return [...tags];
}

function luminance(hex: string): number {
  const value = hex.replace('#', '');
  const channel = (i: number) => {
    const c = parseInt(value.slice(i, i + 2), 16) / 255;
    return c <= 0.03928 ? c / 12.92 : ((c + 0.055) / 1.055) ** 2.4;
  };
  return 0.2126 * channel(0) + 0.7152 * channel(2) + 0.0722 * channel(4);
}

function contrast(a: number, b: number): number {
  return (Math.max(a, b) + 0.05) / (Math.min(a, b) + 0.05);
}

export interface TagStyle {
  background?: string;
  color?: string;
  opacity?: number;
}

/** The colour of the first enabled rule for the tag's path, trying shorter prefixes after it. */
export function tagStyle(tag: string, colours: TagColours): TagStyle {
  if (!colours.enabled) return {};
  const levels = normalizeTag(tag).toLowerCase().split('/');
  for (let n = levels.length; n > 0; n--) {
    const rule = colours.rules[levels.slice(0, n).join('/')];
    if (rule && rule.enabled) {
      const hex = rule.color.slice(0, 7);
      const l = luminance(hex);
      const dark = '#111827';
      return { background: rule.color, color: contrast(l, 1) >= contrast(l, luminance(dark)) ? '#ffffff' : dark };
    }
  }
  return colours.dimUncolored ? { opacity: 1 - colours.dimStrength } : {};
}
