// Which items a count includes under the filter. Unlike the board, a group counts all its members
// when its head matches (a negative term hides them on the board, but they are still read as part
// of the group), and collapsed groups count like open ones.
import type { Card, Column } from '../document';
import { createFilterMatcher, type FilterMode } from '../filter';

export function filterVisibleItems(column: Pick<Column, 'items'>, filter: string, mode: FilterMode): Card[] {
  const items = column.items;
  const matcher = createFilterMatcher(filter, mode);
  const out: Card[] = [];
  let i = 0;
  while (i < items.length) {
    const card = items[i]!;
    if (card.kind !== 'group') {
      if (card.groupId === null && matcher.matches(card)) out.push(card);
      i++;
      continue;
    }
    let end = i + 1;
    while (end < items.length && items[end]!.groupId === card.id) end++;
    const members = items.slice(i + 1, end);
    if (matcher.matches(card)) out.push(card, ...members);
    else {
      const matching = members.filter((m) => matcher.matches(m));
      if (matching.length > 0) out.push(card, ...matching);
    }
    i = end;
  }
  return out;
}
