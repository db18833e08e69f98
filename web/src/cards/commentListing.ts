// The comments a card lists under its text: the inline comments written in the text (`//` and
// `/* */`) and the line comments of its metadata, in line order.
import { findCardComments, type Card } from '../document';

export interface ListedComment {
  kind: 'inline' | 'line';
  /** One-based line of the card text the comment belongs to. */
  line: number;
  text: string;
  /** False for a block comment that has no end yet. */
  closed: boolean;
}

export function listCardComments(card: Pick<Card, 'text' | 'lineComments'>): ListedComment[] {
  const listed: ListedComment[] = findCardComments(card.text).map((c) => ({ kind: 'inline', line: c.line, text: c.text, closed: c.closed }));
  for (const [index, text] of Object.entries(card.lineComments ?? {})) {
    const line = Number(index) + 1;
    if (Number.isInteger(line) && line >= 1) listed.push({ kind: 'line', line, text, closed: true });
  }
  // A stable sort: on one line the text's own comments come before the metadata's.
  return listed.sort((a, b) => a.line - b.line);
}
