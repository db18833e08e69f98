// What the Story Inspector shows for a card: its story role, its connections in both directions,
// its choice options and its findings, read from the analysis of the map's document.
import type { Board, Card } from '../../document';
import { parseStructuralTag, type HealthIssue, type NarrativeAnalysis, type StoryEdge } from '../../story';
import { cardTitle } from '../canvas/mapNodes';
import { foldForSearch } from '../story-tools/identifiers';

export interface CardPlace {
  card: Card;
  board: Board;
  columnName: string;
}

export function placesOf(boards: readonly Board[]): Map<string, CardPlace> {
  const out = new Map<string, CardPlace>();
  for (const board of boards) for (const column of board.columns) for (const card of column.items) out.set(card.id, { card, board, columnName: column.name });
  return out;
}

export interface LinkedCard {
  edge: StoryEdge;
  cardId: string;
  title: string;
}

export interface ChoiceOption {
  key: string;
  text: string;
  targetCardId: string | null;
  targetTitle: string;
}

export interface InspectedCard {
  id: string;
  title: string;
  type: string;
  start: boolean;
  play: 'inherit' | 'included' | 'excluded';
  previous: LinkedCard[];
  next: LinkedCard[];
  choices: ChoiceOption[];
  issues: HealthIssue[];
  storyId: string | null;
  tags: string[];
  /** The value of its route tag, or "". */
  route: string;
  item: Card;
  board: Board;
}

export function titleOfCard(card: Card | undefined): string {
  return (card && cardTitle(card)) || '(untitled)';
}

type StoryNode = NarrativeAnalysis['doc']['nodes'][number];

function groupBy<T>(items: readonly T[], key: (item: T) => string): Map<string, T[]> {
  const out = new Map<string, T[]>();
  for (const item of items) {
    const k = key(item);
    const list = out.get(k);
    if (list) list.push(item);
    else out.set(k, [item]);
  }
  return out;
}

/**
 * Inspects cards of one document state: the places, nodes, connections and findings are looked
 * up once, so a selection of many cards costs one pass over the document, not one per card.
 */
export function cardInspector(boards: readonly Board[], analysis: NarrativeAnalysis | null): (id: string) => InspectedCard | null {
  const places = placesOf(boards);
  const nodes = analysis?.doc.nodes ?? [];
  const nodeOfCard = new Map<string, StoryNode>();
  for (const n of nodes) if (!nodeOfCard.has(n.source.cardId)) nodeOfCard.set(n.source.cardId, n);
  const cardOfNode = new Map(nodes.map((n) => [n.id, n.source.cardId]));
  const edges = analysis?.edges ?? [];
  const into = groupBy(edges.filter((e) => e.source !== e.target), (e) => e.target);
  const from = groupBy(edges, (e) => e.source);
  const issues = groupBy(analysis?.health.issues ?? [], (issue) => issue.cardId ?? '');
  const linked = (edge: StoryEdge, other: string): LinkedCard => ({ edge, cardId: other, title: titleOfCard(places.get(other)?.card) });
  return (id) => {
    const place = places.get(id);
    if (!place) return null;
    const node = nodeOfCard.get(id);
    const typeTag = place.card.tags.find((tag) => tag.startsWith('type/'))?.slice(5);
    return {
      id,
      title: titleOfCard(place.card),
      type: typeTag === 'standard' ? 'standard' : (node?.type ?? typeTag ?? (place.card.tags.includes('story') ? 'scene' : 'standard')),
      start: node?.storyStart === true || place.card.tags.includes('story/start') || typeTag === 'start',
      play: place.card.play === undefined ? 'inherit' : place.card.play ? 'included' : 'excluded',
      previous: (into.get(id) ?? []).map((e) => linked(e, e.source)),
      next: (from.get(id) ?? []).map((e) => linked(e, e.target)),
      choices:
        node?.type === 'choice'
          ? node.choices
              .filter((c) => c.id !== undefined)
              .map((c) => {
                const target = cardOfNode.get(c.target) ?? null;
                return { key: c.id!, text: c.text, targetCardId: target, targetTitle: target ? titleOfCard(places.get(target)?.card) : c.target };
              })
          : [],
      issues: issues.get(id) ?? [],
      storyId: node?.id ?? null,
      tags: place.card.tags,
      route: place.card.tags.flatMap((tag) => {
        const parsed = parseStructuralTag(tag);
        return parsed?.kind === 'route' ? [parsed.value] : [];
      })[0] ?? '',
      item: place.card,
      board: place.board,
    };
  };
}

export interface DestinationMatch {
  id: string;
  title: string;
  where: string;
}

export const DESTINATION_LIMIT = 50;

function termPattern(term: string): RegExp {
  const body = term.replace(/[.+^${}()|[\]\\]/g, '\\$&').replace(/\*/g, '\\S*').replace(/\?/g, '\\S');
  return new RegExp(body, 'u');
}

/**
 * Cards whose title, board or column hold every word of the query, in any order; "*" stands
 * for any run of letters and "?" for one. Answers the first 50 and whether more matched.
 */
export function searchDestinations(boards: readonly Board[], query: string, excludeId?: string): { matches: DestinationMatch[]; more: boolean } {
  const terms = foldForSearch(query).split(/\s+/).filter((t) => t !== '').map(termPattern);
  const matches: DestinationMatch[] = [];
  let more = false;
  for (const board of boards) for (const column of board.columns) {
    if (column.isArchive) continue;
    for (const card of column.items) {
      if (card.id === excludeId || card.kind !== 'card') continue;
      const title = titleOfCard(card);
      const haystack = foldForSearch(`${title} ${board.name} ${column.name}`);
      if (!terms.every((pattern) => pattern.test(haystack))) continue;
      if (matches.length === DESTINATION_LIMIT) {
        more = true;
        break;
      }
      matches.push({ id: card.id, title, where: `${board.name} / ${column.name}` });
    }
  }
  return { matches, more };
}
