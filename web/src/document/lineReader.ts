// Reading one line of a card for metadata: `::` tokens anywhere, and in the full reading also
// the older trailing forms (`#tag`, `!`, an ISO date) stripped from its end.
import { parseIsoDate } from './dates';
import { recognizeToken, scanTokenWords, type TokenContext, type TokenEffect } from './metadataTokens';
import { CLOSING_QUOTES, QUOTE_CHARACTERS, quotedStretchEnd } from './quotes';

export type Range = [number, number];

export interface PlacedEffect {
  /** Position in the working text, for reading order. */
  position: number;
  effect: TokenEffect;
}

export interface LineReading {
  /** The parts of the line that stay, as ranges of the working text. */
  keep: Range[];
  effects: PlacedEffect[];
  /** Recognised `::` tokens. */
  tokenCount: number;
  /** Whether any token or trailing form was found. */
  matched: boolean;
  /** Whether nothing but whitespace is left. */
  remainderBlank: boolean;
}

export interface LineSource {
  text: string;
  /** The line's text as written (comments restored). */
  restore(start: number, end: number): string;
}

const isSpace = (ch: string | undefined) => ch !== undefined && /\s/.test(ch);

function rangesLength(ranges: readonly Range[]): number {
  let length = 0;
  for (const [a, b] of ranges) length += b - a;
  return length;
}

function rangesText(text: string, ranges: readonly Range[]): string {
  return ranges.map(([a, b]) => text.slice(a, b)).join('');
}

/** Keeps only the first `length` characters that the ranges cover. */
function truncate(ranges: Range[], length: number): Range[] {
  const out: Range[] = [];
  let left = length;
  for (const [a, b] of ranges) {
    if (left <= 0) break;
    const take = Math.min(b - a, left);
    out.push([a, a + take]);
    left -= take;
  }
  return out;
}

function positionAt(ranges: readonly Range[], index: number): number {
  let left = index;
  for (const [a, b] of ranges) {
    if (left < b - a) return a + left;
    left -= b - a;
  }
  return ranges.length > 0 ? ranges[ranges.length - 1]![1] : 0;
}

function trimEnd(text: string, ranges: Range[]): Range[] {
  const visible = rangesText(text, ranges);
  const kept = visible.trimEnd().length;
  return kept === visible.length ? ranges : truncate(ranges, kept);
}

function trimStart(text: string, ranges: Range[]): Range[] {
  const out: Range[] = [];
  let trimming = true;
  for (const [a, b] of ranges) {
    let start = a;
    if (trimming) {
      while (start < b && isSpace(text[start])) start++;
      if (start < b) trimming = false;
    }
    if (start < b) out.push([start, b]);
  }
  return out;
}

const tagWord = /[\p{L}\p{N}_-]+/uy;
const tagCharacter = /^[\p{L}\p{N}_-]$/u;

/** The end of the tag word at `from`, not beyond `end`; `from` when there is none. */
function tagWordEnd(text: string, from: number, end: number): number {
  tagWord.lastIndex = from;
  return tagWord.test(text) ? Math.min(tagWord.lastIndex, end) : from;
}

/** Whether `text[from, end)` is a tag path: a word, then `/` and words or quoted stretches. */
function isTagTail(text: string, from: number, end: number): boolean {
  let j = tagWordEnd(text, from, end);
  if (j === from) return false;
  while (j < end) {
    if (text[j] !== '/') return false;
    j++;
    const quoted = quotedStretchEnd(text, j);
    if (quoted !== -1 && quoted <= end) {
      j = quoted;
      continue;
    }
    const word = tagWordEnd(text, j, end);
    if (word === j) return false;
    j = word;
  }
  return true;
}

/** The start of the word of tag characters that ends at `end`. */
function tagWordStart(text: string, end: number): number {
  let i = end;
  while (i > 0) {
    const low = text.charCodeAt(i - 1);
    const width = low >= 0xdc00 && low <= 0xdfff && i >= 2 ? 2 : 1;
    if (!tagCharacter.test(text.slice(i - width, i))) break;
    i -= width;
  }
  return i;
}

/**
 * The `#` of a tag that ends exactly at `end`, found by walking back over its levels, or -1.
 * Walking back keeps a long line of trailing forms linear.
 */
function trailingTagStart(text: string, end: number): number {
  let i = end;
  for (;;) {
    const last = text[i - 1];
    if (last === undefined) return -1;
    let levelStart: number;
    if (CLOSING_QUOTES.has(last)) {
      levelStart = -1;
      for (let k = i - 2; k >= 0 && text[k] !== '\n'; k--) {
        if (QUOTE_CHARACTERS.has(text[k]!) && quotedStretchEnd(text, k) === i) {
          levelStart = k;
          break;
        }
        if (QUOTE_CHARACTERS.has(text[k]!) && text[k - 1] !== '\\') break;
      }
      if (levelStart === -1) return -1;
    } else {
      levelStart = tagWordStart(text, i);
      if (levelStart === i) return -1;
    }
    const before = text[levelStart - 1];
    if (before === '/') {
      i = levelStart - 1;
      continue;
    }
    if (before !== '#') return -1;
    const hash = levelStart - 1;
    if (hash > 0 && !isSpace(text[hash - 1])) return -1;
    return isTagTail(text, hash + 1, end) ? hash : -1;
  }
}

const isoDateAt = /\d{4}-\d{2}-\d{2}(?:[ T]\d{2}:\d{2}:\d{2})?/y;

/** A trailing ISO date or date-time ending at `end`: its start and value, or null. */
function trailingDate(text: string, end: number): [number, string] | null {
  for (const length of [19, 10]) {
    const start = end - length;
    if (start < 0 || (start > 0 && !isSpace(text[start - 1]))) continue;
    isoDateAt.lastIndex = start;
    const m = isoDateAt.exec(text);
    if (!m || start + m[0].length !== end) continue;
    const iso = parseIsoDate(m[0]);
    if (iso !== null) return [start, iso];
  }
  return null;
}

/** Trailing `!`, `!!` or `!!!` ending at `end`: its start, or -1. */
function trailingImportance(text: string, end: number): number {
  let start = end;
  while (start > 0 && text[start - 1] === '!' && end - start < 4) start--;
  const count = end - start;
  if (count < 1 || count > 3) return -1;
  return start === 0 || isSpace(text[start - 1]) ? start : -1;
}

/** Strips older trailing forms off the end, one at a time, until none matches. */
function stripTrailingForms(text: string, ranges: Range[], effects: PlacedEffect[]): Range[] {
  const visible = rangesText(text, ranges);
  const found: PlacedEffect[] = [];
  let end = visible.length;
  for (;;) {
    while (end > 0 && isSpace(visible[end - 1])) end--;
    let cut = -1;
    let effect: TokenEffect | null = null;
    const tag = trailingTagStart(visible, end);
    if (tag !== -1) {
      effect = { type: 'tag', value: visible.slice(tag + 1, end) };
      cut = tag;
    } else {
      const bang = trailingImportance(visible, end);
      const date = bang === -1 ? trailingDate(visible, end) : null;
      if (bang !== -1) {
        effect = { type: 'important', value: end - bang };
        cut = bang;
      } else if (date !== null) {
        effect = { type: 'dueDate', value: date[1] };
        cut = date[0];
      }
    }
    if (effect === null) break;
    found.unshift({ position: positionAt(ranges, cut), effect });
    end = cut;
  }
  effects.push(...found);
  return end === visible.length ? ranges : trimEnd(text, truncate(ranges, end));
}

/**
 * Reads `[start, end)` of the working text. Recognised tokens go with the whitespace before
 * them; the rest is trimmed at the end, and at the start when a token opened the line.
 */
export function readLine(
  source: LineSource,
  start: number,
  end: number,
  ctx: TokenContext,
  withTrailingForms: boolean,
): LineReading {
  const { text } = source;
  const effects: PlacedEffect[] = [];
  const removed: Range[] = [];
  let tokenAtStart = false;
  for (const word of scanTokenWords(text, start, end)) {
    if (!word.valid) continue;
    const effect = recognizeToken(source.restore(word.start, word.end), ctx);
    if (effect === null) continue;
    let from = word.start;
    while (from > start && isSpace(text[from - 1])) from--;
    if (from === start) tokenAtStart = true;
    removed.push([from, word.end]);
    effects.push({ position: word.start, effect });
  }
  const tokenCount = effects.length;

  let keep: Range[] = [];
  let pos = start;
  for (const [a, b] of removed) {
    if (a > pos) keep.push([pos, a]);
    pos = Math.max(pos, b);
  }
  if (pos < end) keep.push([pos, end]);
  if (tokenAtStart) keep = trimStart(text, keep);
  keep = trimEnd(text, keep);
  if (withTrailingForms) keep = stripTrailingForms(text, keep, effects);

  return {
    keep,
    effects,
    tokenCount,
    matched: effects.length > 0,
    remainderBlank: rangesLength(keep) === 0 || rangesText(text, keep).trim() === '',
  };
}
