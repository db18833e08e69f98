// Durable link ids for the cards that lack one, so translation files can follow them.
import type { Board } from '../document';
import { linkIdForCard } from '../document/anchors';

/** The boards with every card lacking a link id given one, and how many were given. */
export function assignMissingLinkIds(boards: readonly Board[]): { boards: Board[]; count: number } {
  let count = 0;
  const next = boards.map((board) => ({
    ...board,
    columns: board.columns.map((column) => ({
      ...column,
      items: column.items.map((card) => {
        if (card.linkId !== undefined && card.linkId !== '') return card;
        count += 1;
        return { ...card, linkId: linkIdForCard({ id: card.id }) };
      }),
    })),
  }));
  return { boards: next, count };
}
