// Which cards a filter shows: the terms matched against a card's text or tags, and the positions
// of the items a column shows with its collapsed groups.
import type { Card, Column } from '../document';
import { parseFilterQuery, stripHash, type FilterMode, type FilterTerm } from './query';

function termMatches(card: Pick<Card, 'text' | 'tags'>, term: FilterTerm, mode: FilterMode): boolean {
  if (mode === 'tags') {
    const wanted = stripHash(term.value);
    return card.tags.some((tag) => tag.toLowerCase().includes(wanted));
  }
  return card.text.toLowerCase().includes(term.value);
}

/** A parsed query, ready to test cards. */
export interface FilterMatcher {
  /** True when the query has no terms: every card matches. */
  empty: boolean;
  hasPositive: boolean;
  matches(card: Pick<Card, 'text' | 'tags'>): boolean;
  /** No negative term matches the card. */
  passesNegatives(card: Pick<Card, 'text' | 'tags'>): boolean;
}

export function createFilterMatcher(filter: string, mode: FilterMode): FilterMatcher {
  const terms = parseFilterQuery(filter);
  const positive = terms.filter((t) => !t.negative);
  const negative = terms.filter((t) => t.negative);
  const passesNegatives = (card: Pick<Card, 'text' | 'tags'>) => negative.every((t) => !termMatches(card, t, mode));
  return {
    empty: terms.length === 0,
    hasPositive: positive.length > 0,
    passesNegatives,
    matches: (card) => positive.every((t) => termMatches(card, t, mode)) && passesNegatives(card),
  };
}

export function cardMatchesFilter(card: Pick<Card, 'text' | 'tags'>, filter: string, mode: FilterMode): boolean {
  return createFilterMatcher(filter, mode).matches(card);
}

function groupCollapsed(head: Card, collapsedGroups: Readonly<Record<string, boolean>> | undefined): boolean {
  return head.collapsed === true || collapsedGroups?.[head.id] === true;
}

/**
 * The positions of the items the board shows, in column order. A group head shows when it or one
 * of its members matches; its members follow unless the group is collapsed. A member that matches
 * on its own also shows when its head matches a positive term and no negative term takes it out.
 */
export function visibleItemIndices(
  column: Pick<Column, 'items'>,
  filter: string,
  mode: FilterMode,
  collapsedGroups?: Readonly<Record<string, boolean>>,
): number[] {
  const matcher = createFilterMatcher(filter, mode);
  const items = column.items;
  const out: number[] = [];
  let i = 0;
  while (i < items.length) {
    const card = items[i]!;
    if (card.kind !== 'group') {
      // A member without its head directly above is never shown; an ungrouped card shows on a match.
      if (card.groupId === null && matcher.matches(card)) out.push(i);
      i++;
      continue;
    }
    let end = i + 1;
    while (end < items.length && items[end]!.groupId === card.id) end++;
    const headMatches = matcher.matches(card);
    const members: number[] = [];
    for (let m = i + 1; m < end; m++) {
      const member = items[m]!;
      const shown = matcher.matches(member) || (headMatches && matcher.hasPositive && matcher.passesNegatives(member));
      if (shown) members.push(m);
    }
    const anyMemberMatches = members.some((m) => matcher.matches(items[m]!));
    if (headMatches || anyMemberMatches) {
      out.push(i);
      if (!groupCollapsed(card, collapsedGroups)) out.push(...members);
    }
    i = end;
  }
  return out;
}
