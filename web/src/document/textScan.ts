// Helpers that keep scans of card text linear, even on long lines full of brackets or quotes.

/**
 * The next index of a character at or after a position. Callers ask with growing positions,
 * so each search picks up where the last one ended.
 */
export class NextIndex {
  private readonly found = new Map<string, { from: number; at: number }>();

  constructor(private readonly text: string) {}

  of(ch: string, from: number): number {
    const known = this.found.get(ch);
    if (known !== undefined && from >= known.from && (known.at === -1 || known.at >= from)) return known.at;
    const at = this.text.indexOf(ch, from);
    this.found.set(ch, { from, at });
    return at;
  }

  /** The end of the line holding `from` (the index of its line feed, or the text length). */
  lineEnd(from: number): number {
    const at = this.of('\n', from);
    return at === -1 ? this.text.length : at;
  }
}

/** The end of a Markdown link or image `[…](…)` on one line that starts at `i`, or -1. */
export function markdownLinkEnd(text: string, i: number, next: NextIndex): number {
  const open = text[i] === '!' ? i + 1 : i;
  if (text[open] !== '[') return -1;
  const lineEnd = next.lineEnd(open);
  const close = next.of(']', open + 1);
  if (close === -1 || close > lineEnd || text[close + 1] !== '(') return -1;
  const end = next.of(')', close + 2);
  return end === -1 || end > lineEnd ? -1 : end + 1;
}
