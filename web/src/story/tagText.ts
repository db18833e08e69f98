// Reading tag text: the leading marker, the quote-aware split on "/", unquoting and
// unescaping. Straight and typographic quotes both count.

const OPENING = new Set(['"', '\u201C', '\u201E', '\u00AB']);
const CLOSING = new Set(['"', '\u201D', '\u201C', '\u00BB']);
const ESCAPABLE = new Set(['"', '\u201C', '\u201D', '\u201E', '\u00AB', '\u00BB', '/', '\\']);

/** Without a leading "::#" or "#", trimmed. */
export function tagText(tag: string): string {
  const bare = tag.startsWith('::#') ? tag.slice(3) : tag.startsWith('#') ? tag.slice(1) : tag;
  return bare.trim();
}

export interface SplitTag {
  pieces: string[];
  /** A quote was still open at the end. */
  openQuote: boolean;
}

/** Splits at "/" outside quotes; a backslash keeps itself and the next character. Pieces trimmed. */
export function splitTag(text: string): SplitTag {
  const pieces: string[] = [];
  let current = '';
  let quoted = false;
  for (let i = 0; i < text.length; i++) {
    const ch = text[i]!;
    if (ch === '\\') {
      current += ch;
      if (i + 1 < text.length) current += text[++i];
      continue;
    }
    if (!quoted && ch === '/') {
      pieces.push(current.trim());
      current = '';
      continue;
    }
    if (quoted ? CLOSING.has(ch) : OPENING.has(ch)) quoted = !quoted;
    current += ch;
  }
  pieces.push(current.trim());
  return { pieces, openQuote: quoted };
}

/** The inner text of a quoted piece, then without the backslashes of escapes. */
export function unquotePiece(piece: string, trimInside = true): string {
  let text = piece;
  if (text.length >= 2 && OPENING.has(text[0]!) && CLOSING.has(text[text.length - 1]!)) {
    text = text.slice(1, -1);
    if (trimInside) text = text.trim();
  }
  return unescapeTag(text);
}

export function unescapeTag(text: string): string {
  let out = '';
  for (let i = 0; i < text.length; i++) {
    const ch = text[i]!;
    if (ch === '\\' && i + 1 < text.length && ESCAPABLE.has(text[i + 1]!)) {
      out += text[++i];
      continue;
    }
    out += ch;
  }
  return out;
}

export function isQuotedPiece(piece: string): boolean {
  return piece.length >= 2 && OPENING.has(piece[0]!) && CLOSING.has(piece[piece.length - 1]!);
}

/** A value written for a tag: in straight double quotes with its quote marks and backslashes escaped. */
export function quoteStoryValue(text: string): string {
  if (/[\r\n]/.test(text)) throw new Error('Story metadata must fit on one line.');
  return `"${text.replace(/[\\"\u201C\u201D\u201E\u00AB\u00BB]/g, '\\$&')}"`;
}

/**
 * At most `limit` code points; a longer text keeps `limit - 1` of them, trailing blanks
 * trimmed, and "…". Never cuts a surrogate pair apart.
 */
export function cutText(text: string, limit: number): string {
  const points = Array.from(text);
  if (points.length <= limit) return text;
  return `${points.slice(0, Math.max(0, limit - 1)).join('').trimEnd()}\u2026`;
}
