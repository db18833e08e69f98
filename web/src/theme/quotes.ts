// Quote styles: converting a text's quotes to a style, and the marks a typed quote becomes.
import type { ExportQuoteStyle, QuoteStyle } from '../document/quoteStyles';
import { fencedLineFlags } from '../editing/sections';

const NBSP = '\u00a0';

type Pair = readonly [open: string, close: string];

const DOUBLE: Record<Exclude<QuoteStyle, 'native'>, Pair> = {
  straight: ['"', '"'],
  english: ['“', '”'],
  german: ['„', '“'],
  chevrons: ['»', '«'],
  french: ['«', '»'],
  french_spaced: [`«${NBSP}`, `${NBSP}»`],
};

const SINGLE: Record<Exclude<QuoteStyle, 'native'>, Pair> = {
  straight: ["'", "'"],
  english: ['‘', '’'],
  german: ['‚', '‘'],
  chevrons: ['›', '‹'],
  french: ['‹', '›'],
  french_spaced: [`‹${NBSP}`, `${NBSP}›`],
};

const DOUBLE_CHARS = new Set(['"', '“', '”', '„', '‟', '«', '»']);
const SINGLE_CHARS = new Set(["'", '‘', '’', '‚', '‛', '‹', '›']);
const OPENS_AFTER = new Set(['(', '[', '{', '<', '/', '\\', '-', '–', '—']);
const WORD = /[\p{L}\p{N}]/u;

export type QuoteKind = 'double' | 'single';

/** The opening and closing marks of a style; null when the style leaves quotes as written. */
export function quotePair(kind: QuoteKind, style: ExportQuoteStyle): Pair | null {
  if (style === 'native' || style === 'preserve') return null;
  return (kind === 'double' ? DOUBLE : SINGLE)[style];
}

function isQuoteChar(ch: string): boolean {
  return DOUBLE_CHARS.has(ch) || SINGLE_CHARS.has(ch);
}

/**
 * A quote after this text opens: at the start, after whitespace, an opening bracket or dash, or
 * after a quote that itself opens (a quote right after a word closes, and so does one after it).
 */
export function opensAfter(before: string): boolean {
  let j = before.length - 1;
  while (j >= 0 && isQuoteChar(before[j]!)) j--;
  const ch = j < 0 ? '' : before[j]!;
  return ch === '' || /\s/u.test(ch) || OPENS_AFTER.has(ch);
}

// French spacing puts a blank before the closing mark, so there a blank alone does not open.
function spacedCloses(before: string, pair: Pair): boolean {
  return isBlank(before.slice(-1)) && openInLine(before, pair);
}

const isBlank = (ch: string | undefined) => ch === ' ' || ch === NBSP;

function convertKind(text: string, kind: QuoteKind, style: ExportQuoteStyle): string {
  const pair = quotePair(kind, style);
  if (!pair) return text;
  const chars = kind === 'double' ? DOUBLE_CHARS : SINGLE_CHARS;
  const spaced = style === 'french_spaced';
  let out = '';
  for (let i = 0; i < text.length; i++) {
    const ch = text[i]!;
    if (kind === 'single' && ch === '\\' && SINGLE_CHARS.has(text[i + 1] ?? '')) {
      out += "'";
      i++;
      continue;
    }
    if (!chars.has(ch)) {
      out += ch;
      continue;
    }
    if (kind === 'single' && WORD.test(out.slice(-1)) && WORD.test(text[i + 1] ?? '')) {
      out += ch;
      continue;
    }
    if (opensAfter(out) && !(spaced && spacedCloses(out, pair))) {
      out += pair[0];
      if (spaced && isBlank(text[i + 1])) i++;
    } else {
      if (spaced && isBlank(out.slice(-1))) out = out.slice(0, -1);
      out += pair[1];
    }
  }
  return out;
}

/** The text with its quotes in the given styles, fenced code blocks left as written. */
export function convertQuotes(text: string, doubleStyle: ExportQuoteStyle, singleStyle: ExportQuoteStyle): string {
  if (quotePair('double', doubleStyle) === null && quotePair('single', singleStyle) === null) return text;
  const lines = text.split('\n');
  const fenced = fencedLineFlags(lines);
  const out: string[] = [];
  let run: string[] = [];
  const flush = () => {
    if (run.length > 0) out.push(convertKind(convertKind(run.join('\n'), 'double', doubleStyle), 'single', singleStyle));
    run = [];
  };
  lines.forEach((line, i) => {
    if (fenced[i]) {
      flush();
      out.push(line);
    } else run.push(line);
  });
  flush();
  return out.join('\n');
}

// After a word a single quote is an apostrophe unless it closes a quote opened on this line.
function openInLine(before: string, pair: Pair): boolean {
  const line = before.slice(before.lastIndexOf('\n') + 1);
  const open = pair[0].trim();
  const close = pair[1].trim();
  if (open === close) return line.split(open).length % 2 === 0;
  return line.lastIndexOf(open) > line.lastIndexOf(close);
}

export interface TypedQuote {
  text: string;
  selectionStart: number;
  selectionEnd: number;
}

/**
 * What typing a straight quote does in a field with the given style: the opening or closing
 * mark at the caret, or the selection wrapped in the pair. Null leaves the key to the field.
 */
export function typeQuote(
  field: { text: string; selectionStart: number; selectionEnd: number },
  kind: QuoteKind,
  style: QuoteStyle,
): TypedQuote | null {
  const pair = quotePair(kind, style);
  if (!pair) return null;
  const { text, selectionStart: start, selectionEnd: end } = field;
  if (end > start) {
    const wrapped = pair[0] + text.slice(start, end) + pair[1];
    return { text: text.slice(0, start) + wrapped + text.slice(end), selectionStart: start + pair[0].length, selectionEnd: start + pair[0].length + (end - start) };
  }
  const before = text.slice(0, start);
  const prev = before.slice(-1);
  let mark: string;
  let cut = start;
  if (kind === 'single' && WORD.test(prev) && !openInLine(before, pair)) mark = "'";
  else if (opensAfter(before) && !(style === 'french_spaced' && spacedCloses(before, pair))) mark = pair[0];
  else {
    mark = pair[1];
    if (style === 'french_spaced' && isBlank(prev)) cut = start - 1;
  }
  const next = text.slice(0, cut) + mark + text.slice(end);
  const caret = cut + mark.length;
  return { text: next, selectionStart: caret, selectionEnd: caret };
}
