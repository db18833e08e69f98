// The filter query: terms separated by white space, a leading "-" for a term that must not match,
// and quoted stretches that keep white space inside one term.

export interface FilterTerm {
  /** Trimmed and lower-cased; what the term searches for. */
  value: string;
  negative: boolean;
  /** The term as written, its "-" included. */
  raw: string;
}

export type FilterMode = 'text' | 'tags';

const isSpace = (ch: string) => /\s/.test(ch);
const isQuote = (ch: string) => ch === '"' || ch === "'";

interface ScannedValue {
  /** The value as written, quotes and escapes kept. */
  literal: string;
  /** The value with quotes and escaping backslashes left out. */
  unquoted: string;
  end: number;
}

/** Reads one term's value from `start` up to the white space that ends it. */
function scanValue(text: string, start: number): ScannedValue {
  let literal = '';
  let unquoted = '';
  let i = start;
  while (i < text.length && !isSpace(text[i]!)) {
    const ch = text[i]!;
    const opensStretch = isQuote(ch) && (i === start || text[i - 1] === '/');
    if (!opensStretch) {
      literal += ch;
      unquoted += ch;
      i++;
      continue;
    }
    // A quoted stretch runs to the same quote character; white space inside it stays in the term.
    literal += ch;
    i++;
    while (i < text.length && text[i] !== ch) {
      const c = text[i]!;
      const next = text[i + 1];
      if (c === '\\' && (next === ch || next === '\\')) {
        literal += c + next;
        unquoted += next;
        i += 2;
        continue;
      }
      literal += c;
      unquoted += c;
      i++;
    }
    if (i < text.length) {
      literal += ch;
      i++;
    }
  }
  return { literal, unquoted, end: i };
}

export function parseFilterQuery(text: string): FilterTerm[] {
  const terms: FilterTerm[] = [];
  const source = typeof text === 'string' ? text : '';
  let i = 0;
  while (i < source.length) {
    if (isSpace(source[i]!)) {
      i++;
      continue;
    }
    const start = i;
    const negative = source[i] === '-';
    const valueStart = negative ? i + 1 : i;
    const scanned = scanValue(source, valueStart);
    i = Math.max(scanned.end, valueStart);
    const quoted = valueStart < source.length && isQuote(source[valueStart]!);
    const value = (quoted ? scanned.unquoted : scanned.literal).trim().toLowerCase();
    if (value === '') continue;
    terms.push({ value, negative, raw: source.slice(start, i) });
  }
  return terms;
}

/** In tags mode, the positive terms without one leading "#"; nothing in text mode. */
export function filterTagSet(filter: string, mode: FilterMode): Set<string> {
  if (mode !== 'tags') return new Set();
  return new Set(parseFilterQuery(filter).filter((t) => !t.negative).map((t) => stripHash(t.value)));
}

export function stripHash(value: string): string {
  return value.startsWith('#') ? value.slice(1) : value;
}

/**
 * The filter after a click on a tag: a positive term naming the tag is taken out; otherwise the
 * tag is added (with `append`) or becomes the whole filter. Tags with white space or a leading
 * "-" or quote are written as JSON strings so they stay one term.
 */
export function toggleTagInFilter(filter: string, tag: string, append: boolean): string {
  const terms = parseFilterQuery(filter);
  const wanted = tag.toLowerCase();
  const naming = (t: FilterTerm) => !t.negative && stripHash(t.value) === wanted;
  if (terms.some(naming)) return terms.filter((t) => !naming(t)).map((t) => t.raw).join(' ');
  const written = /\s/.test(tag) || /^[-"']/.test(tag) ? JSON.stringify(tag) : tag;
  return append && terms.length > 0 ? [...terms.map((t) => t.raw), written].join(' ') : written;
}
