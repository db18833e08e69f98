// The anchors that references point at inside card text: card link ids, block ids, heading
// attributes and heading slugs.
import { fencedLines } from './codeFences';
import { LINK_ID_PATTERN } from './metadataTokens';

export const CARD_LINK_ID_PATTERN = LINK_ID_PATTERN;
export const LINK_ID_PREFIX = 'mk-';
export const BLOCK_ID_PREFIX = 'mkb-';

export function isCardLinkId(value: string): boolean {
  return CARD_LINK_ID_PATTERN.test(value);
}

/**
 * The link id a reference uses for a card: its own, or `mk-` plus its runtime id for a card
 * that has none yet (the caller stores it on the card).
 */
export function linkIdForCard(card: { id: string; linkId?: string }): string {
  return card.linkId !== undefined && isCardLinkId(card.linkId) ? card.linkId : LINK_ID_PREFIX + card.id;
}

export function isBlockId(value: string): boolean {
  return /^mkb-[A-Za-z0-9-]+$/.test(value);
}

export interface BlockIdMark {
  /** The id without its `^`, such as `mkb-intro`. */
  id: string;
  /** Zero-based line of the text. */
  line: number;
  /** Offset of the `^` in the text. */
  start: number;
  /** Offset just past the id. */
  end: number;
}

// Preceded by whitespace or the line start, followed by whitespace or the line end.
const blockIdMark = /(^|[ \t])\^(mkb-[A-Za-z0-9-]+)(?=[ \t]|$)/gm;

function forEachTextLine(text: string, visit: (line: string, index: number, offset: number) => void): void {
  const lines = text.split('\n');
  const fenced = fencedLines(lines);
  let offset = 0;
  lines.forEach((line, index) => {
    // Code is shown as written, so an id-looking word in it is not an anchor.
    if (!fenced[index]) visit(line, index, offset);
    offset += line.length + 1;
  });
}

/** The `^mkb-…` marks of the lines outside fenced code, in text order. */
export function findBlockIds(text: string): BlockIdMark[] {
  const marks: BlockIdMark[] = [];
  forEachTextLine(text, (line, index, offset) => {
    for (const m of line.matchAll(blockIdMark)) {
      const start = offset + m.index + m[1]!.length;
      marks.push({ id: m[2]!, line: index, start, end: start + 1 + m[2]!.length });
    }
  });
  return marks;
}

/** The text without its block id marks and the blanks and tabs before them, as an embed shows it. */
export function removeBlockIds(text: string): string {
  const lines = text.split('\n');
  const fenced = fencedLines(lines);
  return lines
    .map((line, i) => (fenced[i] ? line : line.replace(/(?:^|[ \t]+)\^mkb-[A-Za-z0-9-]+(?=[ \t]|$)/g, '')))
    .join('\n');
}

const headingLine = /^(#{1,6})(?:[ \t]+|$)/;
const headingAttribute = /[ \t]*\{#([A-Za-z0-9][A-Za-z0-9_.:-]*)\}[ \t]*$/;

export interface HeadingParts {
  level: number;
  /** The heading's text, without its `#` marks and without a trailing `{#id}`. */
  text: string;
  /** The id of a trailing `{#id}` attribute, else null. */
  attributeId: string | null;
}

/** A Markdown heading line read into its level, text and attribute id; null for other lines. */
export function parseHeadingLine(line: string): HeadingParts | null {
  const marks = headingLine.exec(line);
  if (!marks) return null;
  const rest = line.slice(marks[0].length);
  const attribute = headingAttribute.exec(rest);
  const text = attribute ? rest.slice(0, attribute.index) : rest;
  return { level: marks[1]!.length, text: text.trim(), attributeId: attribute ? attribute[1]! : null };
}

/**
 * The slug a reference uses for a heading: accents dropped, only ASCII letters, digits and
 * `_` kept, blanks and hyphens made `_`. Letter case is kept.
 */
export function headingSlug(heading: string): string {
  const attribute = headingAttribute.exec(heading);
  const text = attribute ? heading.slice(0, attribute.index) : heading;
  return text
    .normalize('NFKD')
    .replace(/[\u0300-\u036f]/g, '')
    .replace(/^[#\s]+/, '')
    .trim()
    .replace(/[^A-Za-z0-9_ -]/g, '')
    .replace(/[ -]+/g, '_')
    .replace(/_+/g, '_')
    .replace(/^_+|_+$/g, '');
}
