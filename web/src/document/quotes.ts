// Quoted stretches inside tokens and tags: where they open, what they may hold, where they close.
export const OPENING_QUOTES = new Set(['"', '“', '„', '«']);
export const CLOSING_QUOTES = new Set(['"', '”', '“', '»']);
export const QUOTE_CHARACTERS = new Set(['"', '“', '”', '„', '«', '»']);

/**
 * The end (exclusive) of the quoted stretch that opens at `start`, or -1 when none closes
 * before a line end. Inside, a backslash takes the next character as it is.
 */
export function quotedStretchEnd(text: string, start: number): number {
  if (!OPENING_QUOTES.has(text[start] ?? '')) return -1;
  for (let i = start + 1; i < text.length; i++) {
    const ch = text[i]!;
    if (ch === '\\') {
      if (i + 1 >= text.length || text[i + 1] === '\n') return -1;
      i++;
      continue;
    }
    if (ch === '\n') return -1;
    if (QUOTE_CHARACTERS.has(ch)) return CLOSING_QUOTES.has(ch) ? i + 1 : -1;
  }
  return -1;
}
