// Reading and writing the tags the engine touches, one card's tag list at a time.
import type { Card } from '../../document';
import {
  parsePlayTag,
  parseStructuralTag,
  quoteStoryValue,
  splitTag,
  tagText,
  unquotePiece,
  writeChoiceTag,
  type StructuralTag,
} from '../../story';

export type ChoiceTag = Extract<StructuralTag, { kind: 'choice' }>;

export function structuralKind(tag: string): StructuralTag['kind'] | null {
  return parseStructuralTag(tag)?.kind ?? null;
}

export function storyIdsOf(card: Card): string[] {
  return card.tags.flatMap((tag) => {
    const parsed = parseStructuralTag(tag);
    return parsed?.kind === 'id' ? [parsed.value] : [];
  });
}

export function outcomesOf(card: Card): ChoiceTag[] {
  return card.tags.flatMap((tag) => {
    const parsed = parseStructuralTag(tag);
    return parsed?.kind === 'choice' ? [parsed] : [];
  });
}

export function isOutcomeTag(tag: string): boolean {
  return structuralKind(tag) === 'choice';
}

export function typeTagOf(card: Card): string | null {
  for (const tag of card.tags) {
    const parsed = parseStructuralTag(tag);
    if (parsed?.kind === 'type') return parsed.value.toLowerCase();
  }
  return null;
}

export function hasPlainTag(card: Card, text: string): boolean {
  return card.tags.some((tag) => tagText(tag).toLowerCase() === text);
}

/** Every tag of that structural kind removed and `next` (if any) appended. */
export function setKind(tags: readonly string[], kinds: readonly StructuralTag['kind'][], next: string | null): string[] {
  const matching = tags.filter((tag) => {
    const kind = structuralKind(tag);
    return kind !== null && kinds.includes(kind);
  });
  // Already as asked: the tag keeps its place.
  if (next !== null && matching.length === 1 && matching[0] === next) return [...tags];
  const kept = tags.filter((tag) => {
    const kind = structuralKind(tag);
    return kind === null || !kinds.includes(kind);
  });
  return next === null ? kept : [...kept, next];
}

export const fromTag = (id: string) => `from/${quoteStoryValue(id)}`;

export function namesPredecessor(tag: string, id: string): boolean {
  const parsed = parseStructuralTag(tag);
  return parsed?.kind === 'from' && parsed.value === id;
}

export interface CaptionTag {
  kind: string;
  target: string;
  outcome: string;
  text: string;
}

export function parseCaption(tag: string): CaptionTag | null {
  const text = tagText(tag);
  if (!text.toLowerCase().startsWith('map/caption/')) return null;
  const { pieces, openQuote } = splitTag(text);
  if (openQuote || pieces.length !== 6) return null;
  const [, , kind, target, outcome, caption] = pieces.map((piece) => unquotePiece(piece)) as string[];
  return { kind: kind!.toLowerCase(), target: target!, outcome: outcome!, text: caption! };
}

export function writeCaption(caption: CaptionTag): string {
  return ['map', 'caption', caption.kind, quoteStoryValue(caption.target), quoteStoryValue(caption.outcome), quoteStoryValue(caption.text)].join('/');
}

export function writeLoop(namespace: string, target: string, condition: string): string {
  return `${namespace}/while/${quoteStoryValue(target)}/${quoteStoryValue(condition)}`;
}

/** The condition text of a loop tag as written, or null when the tag is no loop. */
export function loopOf(tag: string, namespace: string): { target: string; condition: string } | null {
  const parsed = parsePlayTag(tag, namespace);
  if (parsed?.kind !== 'loop') return null;
  const { pieces } = splitTag(tagText(tag));
  return { target: parsed.loop.target, condition: unquotePiece(pieces.slice(3).join('/')) };
}

/** The tag with every reference to `from` naming `to` instead; other tags come back unchanged. */
export function retargetTag(tag: string, from: string, to: string, namespace: string): string {
  const caption = parseCaption(tag);
  if (caption) return caption.target === from ? writeCaption({ ...caption, target: to }) : tag;
  const parsed = parseStructuralTag(tag);
  if (parsed?.kind === 'from' || parsed?.kind === 'cherry-pick') {
    return parsed.value === from ? `${parsed.kind}/${quoteStoryValue(to)}` : tag;
  }
  if (parsed?.kind === 'choice') {
    return parsed.target === from ? writeChoiceTag(parsed.key, to, parsed.text, parsed.captionSource) : tag;
  }
  const { pieces } = splitTag(tagText(tag));
  if (pieces.length === 3 && pieces[0]!.toLowerCase() === 'gitgraph' && pieces[1]!.toLowerCase() === 'rejoin') {
    const route = unquotePiece(pieces[2]!);
    let next = route;
    if (route.startsWith(`branch:${from}:`)) next = `branch:${to}:${route.slice(`branch:${from}:`.length)}`;
    if (next.endsWith(`:target:${from}`)) next = `${next.slice(0, -from.length)}${to}`;
    return next === route ? tag : `gitgraph/rejoin/${quoteStoryValue(next)}`;
  }
  const loop = loopOf(tag, namespace);
  if (loop && loop.target === from) return writeLoop(namespace, to, loop.condition);
  return tag;
}

const CUE_MARKER = /^@([A-Z][A-Z0-9_]*)(?:[ \t]+(\S(?:.*\S)?))?[ \t]*$/;

/** The card's title: a cue marker's text, a heading's text, or its first line. */
export function cardTitle(card: Card): string {
  const text = card.text;
  if (text.startsWith('@')) {
    const cue = CUE_MARKER.exec(text.split('\n')[0] ?? '');
    if (cue?.[2]) return cue[2];
  }
  const line = (text.split('\n')[0] ?? '').trim();
  const heading = /^#{1,6}\s+(.*?)(?:\s+#+)?\s*$/.exec(line);
  return heading ? heading[1]!.trim() : line;
}

export function firstLine(card: Card): string | null {
  const line = card.text.split('\n')[0] ?? '';
  return line.trim() === '' ? null : line;
}

export function parseChoiceTag(tag: string): ChoiceTag | null {
  const parsed = parseStructuralTag(tag);
  return parsed?.kind === 'choice' ? parsed : null;
}
