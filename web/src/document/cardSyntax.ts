// Which syntax a card is written in: its own token, else its column's, else the document's.
import type { Board, Card, CardSyntax, Column } from './model';
import type { DocumentSettings } from './documentSettingsModel';
import { ownValue } from './values';

export function resolveCardSyntax(
  card: Pick<Card, 'syntax'>,
  column: Pick<Column, 'name'>,
  board: Pick<Board, 'settings'>,
  settings: Pick<DocumentSettings, 'cardSyntax'>,
): CardSyntax {
  if (card.syntax !== undefined) return card.syntax;
  const byColumn = ownValue(board.settings.cardSyntaxColumns, column.name);
  if (byColumn === 'markdown' || byColumn === 'fountain' || byColumn === 'raw') return byColumn;
  return settings.cardSyntax;
}
