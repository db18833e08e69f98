// The rules plan steps share: names, tolerated metadata in model text, anchors and tags.
import type { Card } from '../../document';
import { fail } from '../apply/failure';
import { readAsCard, type ReadSettings } from '../apply/proseOnly';

export function checkName(name: string): void {
  if (name.trim() === '') fail('ai.edit.errors.name.empty');
  if (name.length > 200) fail('ai.edit.errors.name.tooLong');
  if (/[\r\n\u0085\u2028\u2029]/.test(name)) fail('ai.edit.errors.name.lineBreak');
  // eslint-disable-next-line no-control-regex
  if (/[\u0000-\u001f\u007f-\u009f]/.test(name)) fail('ai.edit.errors.name.control');
  if (name !== name.trim()) fail('ai.edit.errors.name.surroundingSpace');
  if (name.includes('::')) fail('ai.edit.errors.name.metadata');
}

const TAGS_LINE = /^([ \t]*)Tags:[ \t]+(?=::#)/gm;

function withoutCardsMetadata(text: string, card: Card, settings: ReadSettings): string | null {
  const read = readAsCard(text, settings);
  const known = new Set(card.tags);
  const onlyKnownTags = read.tags.every((t) => known.has(t));
  const importanceOk = read.important === 0 || card.important > 0;
  const dateOk = read.dueDate === null || read.dueDate === card.dueDate;
  const otherMetadata = read.kind !== 'card' || read.linkId !== undefined || read.comment !== undefined;
  return onlyKnownTags && importanceOk && dateOk && !otherMetadata ? read.text : null;
}

/** Text a model wrote for a card, with metadata it merely copied from that card taken off. */
export function metadataTolerantText(text: string, card: Card, settings: ReadSettings): string {
  const plain = readAsCard(text, settings);
  const noMetadata =
    plain.tags.length === 0 && plain.important === 0 && plain.dueDate === null && plain.kind === 'card' && plain.text === text.trimEnd();
  if (noMetadata) return text;
  const stripped = text.replace(TAGS_LINE, '$1');
  if (stripped !== text) {
    const clean = withoutCardsMetadata(stripped, card, settings);
    if (clean !== null) return clean;
  }
  return withoutCardsMetadata(text, card, settings) ?? text;
}

/** The phrase as an error names it: white space collapsed, cut at 60 characters. */
export function anchorValue(phrase: string): string {
  const collapsed = phrase.replace(/\s+/g, ' ').trim();
  return collapsed.length > 60 ? `${collapsed.slice(0, 59)}…` : collapsed;
}

/** Ranges of a text inside which no cut or heading may go. */
function markupRanges(text: string): [number, number][] {
  const ranges: [number, number][] = [];
  const patterns = [
    /^(```|~~~)[^\n]*\n[\s\S]*?(?:^\1[^\n]*$|(?![\s\S]))/gm,
    /`[^`\n]+`/g,
    /\/\*[\s\S]*?(?:\*\/|$(?![\s\S]))/g,
    /!?\[\[[^\]\n]*\]\]/g,
    /!?\[[^[\]\n]*\]\([^)\n]*\)/g,
  ];
  for (const pattern of patterns) for (const m of text.matchAll(pattern)) ranges.push([m.index!, m.index! + m[0].length]);
  return ranges;
}

const isWordChar = (c: string | undefined) => c !== undefined && /[\p{L}\p{N}]/u.test(c);

/** Where an anchor phrase starts in a text (its first non-space character), checked for use as a cut. */
export function findAnchor(text: string, phrase: string, kind: 'split' | 'heading'): number {
  const values = { anchor: anchorValue(phrase) };
  if (phrase.trim() === '') fail(`ai.edit.errors.${kind}AnchorNotFound`, values);
  const at = text.indexOf(phrase);
  if (at === -1) fail(`ai.edit.errors.${kind}AnchorNotFound`, values);
  if (text.indexOf(phrase, at + 1) !== -1) fail(`ai.edit.errors.${kind}AnchorAmbiguous`, values);
  const position = at + (phrase.length - phrase.trimStart().length);
  if (isWordChar(text[position - 1]) && isWordChar(text[position])) fail('ai.edit.errors.anchorMidWord', values);
  if (markupRanges(text).some(([s, e]) => position > s && position < e)) fail('ai.edit.errors.anchorInsideMarkup', values);
  return position;
}

/** The unique place of a cue or tk anchor: the index just after it. */
export function findMarkerAnchor(text: string, phrase: string): number {
  const values = { anchor: anchorValue(phrase) };
  const at = text.indexOf(phrase);
  if (at === -1) fail('ai.edit.errors.anchorNotFound', values);
  if (text.indexOf(phrase, at + 1) !== -1) fail('ai.edit.errors.anchorAmbiguous', values);
  return at + phrase.length;
}

export function headingLine(level: number, title: string): string {
  if (!Number.isInteger(level) || level < 1 || level > 6) fail('ai.edit.errors.headingLevel');
  const trimmed = title.trim();
  try {
    checkName(trimmed);
  } catch {
    fail('ai.edit.errors.headingTitle');
  }
  if (/\n/.test(trimmed) || trimmed.startsWith('#') || /\/\*|\*\/|\[\[|```|@[A-Z]/.test(trimmed)) fail('ai.edit.errors.headingTitle');
  return `${'#'.repeat(level)} ${trimmed}`;
}

/** A tag as a model wrote it, without a leading "::" and "#"; fails when it is not a plain tag. */
export function cleanTag(raw: string): string {
  let tag = raw.trim();
  if (tag.startsWith('::')) tag = tag.slice(2);
  if (tag.startsWith('#')) tag = tag.slice(1);
  if (!/^[\p{L}\p{N}][\p{L}\p{N}_\-./]*$/u.test(tag)) fail('ai.edit.errors.badTag');
  return tag;
}

export const cardTitle = (card: Pick<Card, 'text'>, limit = 60): string => {
  const line = card.text.split('\n').map((l) => l.trim()).find((l) => l !== '') ?? '';
  return line.length > limit ? `${line.slice(0, limit - 1)}…` : line;
};
