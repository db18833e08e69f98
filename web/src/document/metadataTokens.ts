// `::` tokens: finding the words in a line and recognising what each one sets.
import { parseDueDate } from './dates';
import type { BlurMode, CardSyntax } from './model';
import { QUOTE_CHARACTERS, quotedStretchEnd } from './quotes';
import { parseTintName, type TintName } from './tints';

export type TokenEffect =
  | { type: 'group' }
  | { type: 'collapsed' }
  | { type: 'contentCollapsed' }
  | { type: 'countView'; value: boolean }
  | { type: 'play'; value: boolean }
  | { type: 'syntax'; value: CardSyntax }
  | { type: 'important'; value: number }
  | { type: 'comment'; value: string }
  | { type: 'lineComment'; line: number; value: string }
  | { type: 'tag'; value: string | null }
  | { type: 'blur'; value: BlurMode }
  | { type: 'tint'; value: TintName }
  | { type: 'dueDate'; value: string }
  | { type: 'linkId'; value: string };

export interface TokenContext {
  /** The document's date pattern. */
  dateFormat: string;
  /** The play-mode namespace of comment tokens. */
  namespace: string;
}

export interface TokenWord {
  start: number;
  end: number;
  /** False when a quote character stands outside a closed quoted stretch. */
  valid: boolean;
}

// The same whitespace that trimming removes, so a word cut loose by a trim was already a word.
const isWhitespace = (ch: string) => ch === ' ' || ch === '\t' || ch === '\n' || /\s/.test(ch);

/** The `::` words of `text[from, to)` that start the range or follow whitespace. */
export function scanTokenWords(text: string, from: number, to: number): TokenWord[] {
  const words: TokenWord[] = [];
  let search = text.indexOf('::', from);
  while (search !== -1 && search < to - 1) {
    const start = search;
    if (start !== from && !isWhitespace(text[start - 1]!)) {
      search = text.indexOf('::', start + 1);
      continue;
    }
    let valid = true;
    let i = start + 2;
    while (i < to && !isWhitespace(text[i]!)) {
      if (QUOTE_CHARACTERS.has(text[i]!)) {
        const end = quotedStretchEnd(text, i);
        if (end !== -1 && end <= to) {
          i = end;
          continue;
        }
        valid = false;
      }
      i++;
    }
    words.push({ start, end: i, valid });
    search = text.indexOf('::', i);
  }
  return words;
}

const exactWords: Record<string, TokenEffect> = {
  group: { type: 'group' },
  collapsed: { type: 'collapsed' },
  collapse: { type: 'contentCollapsed' },
  count_view: { type: 'countView', value: true },
  no_count_view: { type: 'countView', value: false },
  play: { type: 'play', value: true },
  no_play: { type: 'play', value: false },
  fnt: { type: 'syntax', value: 'fountain' },
  fountain: { type: 'syntax', value: 'fountain' },
  md: { type: 'syntax', value: 'markdown' },
  markdown: { type: 'syntax', value: 'markdown' },
  raw: { type: 'syntax', value: 'raw' },
  '!': { type: 'important', value: 1 },
  '!!': { type: 'important', value: 2 },
  '!!!': { type: 'important', value: 3 },
};

const blurWords: Record<string, BlurMode> = {
  blur: 'always',
  always: 'always',
  blur_focus: 'focus',
  focus: 'focus',
  blur_focus_h1: 'focus_h1',
  focus_h1: 'focus_h1',
  blur_leitner: 'leitner',
  leitner: 'leitner',
};

const commentMarker = /^([A-Za-z][A-Za-z0-9_-]*)\/comment\/(?:line\/(\d+)\/)?/;
export const LINK_ID_PATTERN = /^mk-[A-Za-z0-9-]+$/;

function unescapeTypographic(inner: string): string {
  return inner.replace(/\\([nrt\\])/g, (_, ch: string) =>
    ch === 'n' ? '\n' : ch === 'r' ? '\r' : ch === 't' ? '\t' : '\\',
  );
}

/** The comment held by one quoted stretch, or null when it is not one or is empty. */
function readCommentText(quoted: string): string | null {
  if (quoted.length < 2 || quotedStretchEnd(quoted, 0) !== quoted.length) return null;
  const open = quoted[0]!;
  const close = quoted[quoted.length - 1]!;
  let value: string;
  if (open === '"' && close === '"') {
    try {
      const parsed: unknown = JSON.parse(quoted);
      if (typeof parsed !== 'string') return null;
      value = parsed;
    } catch {
      return null;
    }
  } else if ((open === '“' || open === '„') && close === '”') {
    value = unescapeTypographic(quoted.slice(1, -1));
  } else if (open === '«' && close === '»') {
    value = unescapeTypographic(quoted.slice(1, -1));
  } else {
    return null;
  }
  const cut = value.replace(/\r\n/g, '\n').trimEnd();
  return cut === '' ? null : cut;
}

function hasOwn(record: object, key: string): boolean {
  return Object.prototype.hasOwnProperty.call(record, key);
}

/** What a `::` word sets, or null when the reader does not recognise it. */
export function recognizeToken(word: string, ctx: TokenContext): TokenEffect | null {
  if (!word.startsWith('::')) return null;
  const body = word.slice(2);
  if (hasOwn(exactWords, body)) return exactWords[body]!;

  const comment = commentMarker.exec(body);
  if (comment) {
    if (comment[1]!.toLowerCase() !== ctx.namespace.toLowerCase()) return null;
    const text = readCommentText(body.slice(comment[0].length));
    if (text === null) return null;
    if (comment[2] === undefined) return { type: 'comment', value: text };
    const line = Number(comment[2]);
    return line >= 1 ? { type: 'lineComment', line: line - 1, value: text } : null;
  }

  if (body.startsWith('#')) {
    const tag = body.slice(1);
    return { type: 'tag', value: tag === '' ? null : tag };
  }

  const trimmed = body.trim();
  const lower = trimmed.toLowerCase();
  if (hasOwn(blurWords, lower)) return { type: 'blur', value: blurWords[lower]! };
  const tint = parseTintName(trimmed);
  if (tint !== null) return { type: 'tint', value: tint };
  const date = parseDueDate(trimmed, ctx.dateFormat);
  if (date !== null) return { type: 'dueDate', value: date };
  if (body.startsWith('id:') && LINK_ID_PATTERN.test(body.slice(3))) {
    return { type: 'linkId', value: body.slice(3) };
  }
  return null;
}
