// Small boards for the board tests: columns of cards named by their ids, members marked ">".
import { createDefaultBoardSettings, type Board, type Card, type Column } from '../../document';

/** `['a', 'G*', '>g1', '>g2', 'b']`: a plain card, a group card G with members g1 and g2, a plain card. */
export function columnOf(id: string, cards: string[], extra: Partial<Column> = {}): Column {
  let head: string | null = null;
  const items: Card[] = cards.map((written) => {
    const member = written.startsWith('>');
    const group = written.endsWith('*');
    const cardId = written.replace(/^>/, '').replace(/\*$/, '');
    if (group) head = cardId;
    else if (!member) head = null;
    return {
      id: cardId,
      text: `text of ${cardId}`,
      important: 0,
      dueDate: null,
      tags: [],
      kind: group ? 'group' : 'card',
      groupId: member ? head : null,
    };
  });
  return { id, name: id.toUpperCase(), isArchive: false, items, tint: null, ...extra };
}

export function boardOf(id: string, columns: Column[]): Board {
  return { id, name: id, settings: createDefaultBoardSettings(), columns };
}

/** The column's cards written back in the same notation. */
export function notation(column: Column | undefined): string[] {
  return (column?.items ?? []).map((c) => (c.groupId ? `>${c.id}` : c.kind === 'group' ? `${c.id}*` : c.id));
}
