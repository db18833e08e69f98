// Which items a count includes under the filter. Unlike the board, a group counts all its members
// when its head matches (a negative term hides them on the board, but they are still read as part
// of the group), and collapsed groups count like open ones.
import type { Card, Column } from '../document';
import { createFilterMatcher, type FilterMode } from '../filter';

// A board or document count asks with one filter for every column: parse it once.
let lastMatcher: { filter: string; mode: FilterMode; matcher: ReturnType<typeof createFilterMatcher> } | null = null;
function matcherFor(filter: string, mode: FilterMode) {
  if (lastMatcher?.filter !== filter || lastMatcher.mode !== mode) lastMatcher = { filter, mode, matcher: createFilterMatcher(filter, mode) };
  return lastMatcher.matcher;
}

export function filterVisibleItems(column: Pick<Column, 'items'>, filter: string, mode: FilterMode): Card[] {
  const items = column.items;
  if (items.length === 0) return [];
  const matcher = matcherFor(filter, mode);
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
