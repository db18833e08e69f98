// Editorial comments in card text (`// …` and `/* … */`), which the token reader must not see.
import { fencedBlockEnd } from './codeFences';
import { markdownLinkEnd, NextIndex } from './textScan';

export interface CardComment {
  kind: 'line' | 'block';
  /** The comment's inner text, trimmed. */
  text: string;
  start: number;
  end: number;
  /** One-based line of the comment's start. */
  line: number;
  closed: boolean;
}

const urlAt = /[A-Za-z][A-Za-z0-9+.-]*:\/\/\S+/y;
const dollarLine = /[ \t]*\$[ \t]/y;
const pairedQuotes: Record<string, string> = { '"': '"', '„': '“', '“': '”', '«': '»' };

const isAsciiLetter = (code: number) => (code >= 65 && code <= 90) || (code >= 97 && code <= 122);
const isSchemeCharacter = (code: number) =>
  isAsciiLetter(code) || (code >= 48 && code <= 57) || code === 43 || code === 46 || code === 45;

const isBlank = (ch: string | undefined) => ch === ' ' || ch === '\t' || ch === '\n' || ch === '\r';


/** The end of a phrase closed by `close` on the same line; backslashes escape. -1 when unclosed. */
function phraseEnd(text: string, i: number, close: string): number {
  for (let j = i + 1; j < text.length; j++) {
    const ch = text[j];
    if (ch === '\n') return -1;
    if (ch === '\\') {
      j++;
      continue;
    }
    if (ch === close) return j + 1;
  }
  return -1;
}

function codeSpanEnd(text: string, i: number): number {
  let run = 0;
  while (text[i + run] === '`') run++;
  const ticks = '`'.repeat(run);
  let from = i + run;
  for (;;) {
    const found = text.indexOf(ticks, from);
    if (found === -1) return i + run;
    let after = found + run;
    if (text[after] !== '`' && text[found - 1] !== '`') return after;
    while (text[after] === '`') after++;
    from = after;
  }
}

/** Characters that can start nothing the scanner looks for, away from a line start. */
function ordinary(text: string, i: number): boolean {
  if (i === 0 || text.charCodeAt(i - 1) === 10) return false;
  const code = text.charCodeAt(i);
  if (code === 32 || (code >= 48 && code <= 57)) return true;
  if (isAsciiLetter(code)) return isSchemeCharacter(text.charCodeAt(i - 1));
  return false;
}

/** Every comment of a card text, in order. */
export function findCardComments(text: string): CardComment[] {
  const comments: CardComment[] = [];
  const next = new NextIndex(text);
  const unclosedUntil = new Map<string, number>();
  let line = 1;
  let i = 0;
  const atLineStart = (pos: number) => pos === 0 || text[pos - 1] === '\n';
  const countLines = (from: number, to: number) => {
    for (let k = from; k < to; k++) if (text[k] === '\n') line++;
  };

  while (i < text.length) {
    const ch = text[i]!;
    if (ordinary(text, i)) {
      i++;
      continue;
    }
    if (atLineStart(i)) {
      dollarLine.lastIndex = i;
      if (dollarLine.test(text)) {
        i = next.lineEnd(i);
        continue;
      }
      const fenceEnd = fencedBlockEnd(text, i);
      if (fenceEnd !== -1) {
        countLines(i, fenceEnd);
        i = fenceEnd;
        continue;
      }
    }
    if (ch === '\n') {
      line++;
      i++;
      continue;
    }
    if (ch === '\\') {
      i += text.startsWith('//', i + 1) || text.startsWith('/*', i + 1) ? 3 : 2;
      continue;
    }
    if (isAsciiLetter(text.charCodeAt(i)) && !isSchemeCharacter(text.charCodeAt(i - 1))) {
      urlAt.lastIndex = i;
      const url = urlAt.exec(text);
      if (url) {
        i += url[0].length;
        continue;
      }
    }
    if (ch === '[' || (ch === '!' && text[i + 1] === '[')) {
      const end = markdownLinkEnd(text, i, next);
      if (end !== -1) {
        i = end;
        continue;
      }
    }
    if (ch === '`') {
      const end = codeSpanEnd(text, i);
      countLines(i, end);
      i = end;
      continue;
    }
    const close = Object.prototype.hasOwnProperty.call(pairedQuotes, ch)
      ? pairedQuotes[ch]!
      : ch === "'" && (i === 0 || isBlank(text[i - 1]) || text[i - 1] === ':' || text[i - 1] === '(')
        ? "'"
        : null;
    if (close !== null && (unclosedUntil.get(close) ?? -1) <= i) {
      const end = phraseEnd(text, i, close);
      if (end !== -1) {
        i = end;
        continue;
      }
      // No closing mark on this line: later openings on it need not look again.
      unclosedUntil.set(close, next.lineEnd(i));
    }
    if (ch === '/' && text[i + 1] === '/' && (i === 0 || isBlank(text[i - 1]))) {
      const end = next.lineEnd(i);
      comments.push({ kind: 'line', text: text.slice(i + 2, end).trim(), start: i, end, line, closed: true });
      i = end;
      continue;
    }
    if (ch === '/' && text[i + 1] === '*') {
      const close = text.indexOf('*/', i + 2);
      const end = close === -1 ? text.length : close + 2;
      const inner = text.slice(i + 2, close === -1 ? text.length : close);
      comments.push({ kind: 'block', text: inner.trim(), start: i, end, line, closed: close !== -1 });
      countLines(i, end);
      i = end;
      continue;
    }
    i++;
  }
  return comments;
}

/** Stands in for every comment character except line ends; not blank, not a word character. */
export const COMMENT_MASK = '\uE000';

/**
 * The text with each comment's characters replaced, line by line, by one opaque word of the
 * same length, so `::` words and URLs inside comments stay as written.
 */
export function maskComments(text: string, comments: readonly CardComment[]): string {
  if (comments.length === 0) return text;
  let out = '';
  let pos = 0;
  for (const comment of comments) {
    out += text.slice(pos, comment.start);
    out += text.slice(comment.start, comment.end).replace(/[^\n]/g, COMMENT_MASK);
    pos = comment.end;
  }
  return out + text.slice(pos);
}
