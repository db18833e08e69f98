// A card's raw source as the play editor shows it: the text and metadata tokens the file holds,
// without the list marker and without the two-space indent of continuation lines.
import type { Card } from '../../document/model';
import { serializeCard } from '../../document/serializeCard';

export function cardRawSource(card: Card, namespace: string): string {
  const lines = serializeCard(card, namespace, '', false).split('\n');
  const first = lines[0]!.startsWith('* ') ? lines[0]!.slice(2) : lines[0]!.replace(/^\*/, '');
  return [first, ...lines.slice(1).map((line) => (line.startsWith('  ') ? line.slice(2) : line))].join('\n');
}
