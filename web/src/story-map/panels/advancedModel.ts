// What the inspector's Advanced section shows of a card: its structural metadata as fields, its
// display overrides on the story graph and the beat it reuses, read from its tags and the
// automatic layout of its board.
import type { Board, Card } from '../../document';
import { inferGraphLayout, normalizeStoryNodes, parseStructuralTag, splitTag, tagText, unquotePiece } from '../../story';
import { titleOfCard } from './inspectorModel';

export interface GraphMetadata {
  id: string;
  label: string;
  merge: string;
  from: string[];
}

export interface BranchOverride {
  key: string;
  text: string;
  name: string;
}

export interface RouteOption {
  id: string;
  label: string;
}

export interface CherryPickSource {
  cardId: string;
  title: string;
}

export interface AdvancedView {
  route: string;
  metadata: GraphMetadata;
  routeName: string;
  branches: BranchOverride[];
  rejoinOptions: RouteOption[];
  rejoin: string;
  /** The card whose beat this card reuses, or "" when none or when its id names no card. */
  cherryPick: string;
  cherryPickAuto: boolean;
  /** Other story cards of the board, in board order. */
  cherryPickSources: CherryPickSource[];
}

function structural(card: Card, kind: string): string[] {
  return card.tags.flatMap((tag) => {
    const parsed = parseStructuralTag(tag);
    return parsed && parsed.kind === kind && 'value' in parsed ? [parsed.value] : [];
  });
}

/** The unquoted pieces after "gitgraph/{kind}/" of each display tag of that kind. */
function displayValues(card: Card, kind: string): string[][] {
  return card.tags.flatMap((tag) => {
    const { pieces, openQuote } = splitTag(tagText(tag));
    if (openQuote || pieces.length < 3 || pieces[0]!.toLowerCase() !== 'gitgraph' || pieces[1]!.toLowerCase() !== kind) return [];
    return [pieces.slice(2).map((piece) => unquotePiece(piece))];
  });
}

export function advancedView(card: Card, board: Board, namespace: string): AdvancedView {
  const nodes = normalizeStoryNodes(board).nodes;
  const layout = inferGraphLayout(nodes, namespace);
  const node = nodes.find((n) => n.cardId === card.id);
  const cardOfNode = new Map(nodes.map((n) => [n.nodeId, n.cardId]));
  const byId = new Map(board.columns.flatMap((c) => c.items.map((item) => [item.id, item] as const)));
  const branchNames = displayValues(card, 'branch');
  const entry = layout.cards[card.id];
  return {
    route: structural(card, 'route')[0] ?? '',
    metadata: {
      id: structural(card, 'id')[0] ?? '',
      label: structural(card, 'label')[0] ?? '',
      merge: structural(card, 'merge')[0] ?? '',
      from: structural(card, 'from'),
    },
    routeName: displayValues(card, 'route')[0]?.[0] ?? '',
    branches: (node?.outcomes ?? []).map((o) => ({ key: o.key, text: o.text, name: branchNames.find((pieces) => pieces[0] === o.key)?.[1] ?? '' })),
    rejoinOptions: (entry?.rejoinOptions ?? []).map((id) => ({ id, label: layout.routes[id]?.label ?? id })),
    rejoin: displayValues(card, 'rejoin')[0]?.[0] ?? '',
    cherryPick: node?.cherryPickFrom !== undefined ? (cardOfNode.get(node.cherryPickFrom) ?? '') : '',
    cherryPickAuto: displayValues(card, 'reuse').some((pieces) => pieces[0] === 'auto'),
    cherryPickSources: [...nodes]
      .sort((a, b) => a.boardOrder - b.boardOrder)
      .filter((n) => n.cardId !== card.id && n.layer === 'story')
      .map((n) => ({ cardId: n.cardId, title: titleOfCard(byId.get(n.cardId)) })),
  };
}

/** The story ids typed one per line or separated by commas. */
export function idList(text: string): string[] {
  return text
    .split(/[\n,]/)
    .map((id) => id.trim())
    .filter((id) => id !== '');
}
