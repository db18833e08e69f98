// Card syntax names with the short and older spellings the front matter accepts.
import type { CardSyntax } from './model';

const names: Record<string, CardSyntax> = {
  markdown: 'markdown',
  md: 'markdown',
  fountain: 'fountain',
  fnt: 'fountain',
  raw: 'raw',
  plain: 'raw',
  text: 'raw',
};

export function parseCardSyntaxName(value: unknown): CardSyntax | null {
  if (typeof value !== 'string') return null;
  const word = value.trim().toLowerCase();
  return Object.prototype.hasOwnProperty.call(names, word) ? names[word]! : null;
}
