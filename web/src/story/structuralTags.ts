// Structural tags: what makes a card a story node and connects it.
import { quoteStoryValue, splitTag, tagText, unquotePiece } from './tagText';

export type CaptionSource = 'title' | 'custom';

export type ValueTagKind = 'route' | 'type' | 'id' | 'from' | 'merge' | 'label' | 'cherry-pick';

export type StructuralTag =
  | { kind: 'story' }
  | { kind: 'author-only' }
  | { kind: 'story-start' }
  | { kind: 'explicit-flow' }
  | { kind: 'choice'; key: string; target: string; text: string; captionSource?: CaptionSource; value: string }
  | { kind: ValueTagKind; value: string };

export const KNOWN_STORY_TYPES = ['start', 'scene', 'choice', 'merge', 'ending', 'note', 'alt'] as const;
export type StoryType = (typeof KNOWN_STORY_TYPES)[number];

export function isKnownStoryType(value: string): value is StoryType {
  return (KNOWN_STORY_TYPES as readonly string[]).includes(value.toLowerCase());
}

const VALUE_KINDS = new Set<string>(['route', 'type', 'id', 'from', 'merge', 'label', 'cherry-pick']);

function parseChoice(text: string): StructuralTag | null {
  const split = splitTag(text);
  if (split.openQuote) return null;
  const { pieces } = split;
  if (pieces.length !== 4 && pieces.length !== 5) return null;
  const [key, target, body] = pieces.slice(1, 4).map((piece) => unquotePiece(piece, false)) as [string, string, string];
  if (key.trim() === '' || target.trim() === '' || body.trim() === '') return null;
  const source = pieces[4] === undefined ? undefined : unquotePiece(pieces[4], false);
  if (source !== undefined && source !== 'title' && source !== 'custom') return null;
  const value = text.slice(text.indexOf('/') + 1);
  return source
    ? { kind: 'choice', key, target, text: body, captionSource: source, value }
    : { kind: 'choice', key, target, text: body, value };
}

export function parseStructuralTag(tag: string): StructuralTag | null {
  const text = tagText(tag);
  const lower = text.toLowerCase();
  if (lower === 'story') return { kind: 'story' };
  if (lower === 'author-only') return { kind: 'author-only' };
  if (lower === 'story/start') return { kind: 'story-start' };
  if (lower === 'story/flow/explicit') return { kind: 'explicit-flow' };
  if (lower.startsWith('choice/')) return parseChoice(text);
  const slash = text.indexOf('/');
  if (slash <= 0) return null;
  const kind = text.slice(0, slash).trim().toLowerCase();
  if (!VALUE_KINDS.has(kind)) return null;
  const value = unquotePiece(text.slice(slash + 1).trim());
  if (value === '') return null;
  return { kind: kind as ValueTagKind, value };
}

/** An outcome tag: "choice/" and the quoted key, target and text, then the caption source. */
export function writeChoiceTag(key: string, target: string, text: string, captionSource?: CaptionSource): string {
  const base = `choice/${[key, target, text].map(quoteStoryValue).join('/')}`;
  return captionSource ? `${base}/${captionSource}` : base;
}
