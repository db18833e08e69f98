// The automatic story-graph layout: routes inferred from the connections, with the
// writer's display overrides, and the checks the story map's panel asks of it.
import { firstLine } from './cardContent';
import { linkStoryNodes, type StoryNode } from './storyNodes';
import { quoteStoryValue, splitTag, tagText, unquotePiece } from './tagText';

export const GRAPH_NODE_BUDGET = 1200;

export type LayoutIssueKind = 'large' | 'duplicate' | 'loop' | 'missing' | 'ending' | 'disconnected' | 'cycle' | 'override';

export interface LayoutRoute {
  id: string;
  label: string;
  parent?: string;
  source?: string;
  outcomeKey?: string;
  target?: string;
  overrideCardId?: string;
}

export interface LayoutCard {
  route: string;
  joins: string[];
  rejoinOptions: string[];
  rejoin?: string;
}

export interface GraphLayout {
  nodes: StoryNode[];
  routes: Record<string, LayoutRoute>;
  cards: Record<string, LayoutCard>;
  forks: Record<string, string[]>;
  issues: { kind: LayoutIssueKind; cardId: string }[];
  blocked: boolean;
}

const BLOCKING = new Set<LayoutIssueKind>(['large', 'duplicate', 'missing', 'ending', 'disconnected', 'cycle']);

/** The display tags of a card: kind → [(key,) value] pieces, unquoted. */
function displayTags(node: StoryNode, kind: string): string[][] {
  const out: string[][] = [];
  for (const tag of node.freeTags) {
    const { pieces, openQuote } = splitTag(tagText(tag));
    if (openQuote || pieces.length < 3) continue;
    if (pieces[0]!.toLowerCase() !== 'gitgraph' || pieces[1]!.toLowerCase() !== kind) continue;
    out.push(pieces.slice(2).map((piece) => unquotePiece(piece)));
  }
  return out;
}

function ancestors(routes: Record<string, LayoutRoute>, id: string): string[] {
  const chain: string[] = [];
  for (let at: string | undefined = id; at !== undefined && !chain.includes(at); at = routes[at]?.parent) chain.push(at);
  return chain;
}

function commonRoute(routes: Record<string, LayoutRoute>, ids: string[]): string {
  if (ids.length === 0) return 'main';
  let shared = ancestors(routes, ids[0]!);
  for (const id of ids.slice(1)) {
    const chain = new Set(ancestors(routes, id));
    shared = shared.filter((r) => chain.has(r));
  }
  return shared[0] ?? 'main';
}

function inferLayout(input: readonly StoryNode[], namespace: string): GraphLayout {
  const issues: GraphLayout['issues'] = [];
  const layout: GraphLayout = {
    nodes: [],
    routes: { main: { id: 'main', label: 'main' } },
    cards: {},
    forks: {},
    issues,
    blocked: false,
  };
  if (input.length > GRAPH_NODE_BUDGET) {
    issues.push({ kind: 'large', cardId: input[0]?.cardId ?? '' });
    layout.blocked = true;
    return layout;
  }
  const nodes = [...input].sort((a, b) => a.boardOrder - b.boardOrder);
  const byId = new Map<string, StoryNode>();
  for (const node of nodes) {
    if (byId.has(node.nodeId)) issues.push({ kind: 'duplicate', cardId: node.cardId });
    else byId.set(node.nodeId, node);
  }
  const links = linkStoryNodes(nodes);
  for (const warning of links.warnings) issues.push({ kind: 'missing', cardId: warning.cardId });
  for (const node of nodes) {
    const loops = node.freeTags.some((tag) => {
      const pieces = splitTag(tagText(tag)).pieces;
      return pieces[0]?.toLowerCase() === namespace.toLowerCase() && pieces[1]?.toLowerCase() === 'while';
    });
    if (loops) issues.push({ kind: 'loop', cardId: node.cardId });
  }
  const outgoing = new Map<string, string[]>();
  for (const node of byId.values()) {
    const targets = links.outgoing.get(node.nodeId) ?? [];
    if (node.type === 'ending' && targets.length > 0) {
      issues.push({ kind: 'ending', cardId: node.cardId });
      outgoing.set(node.nodeId, []);
    } else outgoing.set(node.nodeId, targets);
  }
  const incoming = new Map<string, string[]>();
  for (const id of byId.keys()) incoming.set(id, []);
  for (const [from, targets] of outgoing) for (const to of targets) incoming.get(to)?.push(from);

  // Topological order, always the earliest ready node.
  const unique = [...byId.values()];
  const remaining = new Map(unique.map((n) => [n.nodeId, incoming.get(n.nodeId)!.length]));
  const done = new Set<string>();
  const starts = unique.filter((n) => remaining.get(n.nodeId) === 0);
  for (const start of starts.slice(1)) issues.push({ kind: 'disconnected', cardId: start.cardId });
  for (;;) {
    const ready = unique.find((n) => !done.has(n.nodeId) && remaining.get(n.nodeId) === 0);
    if (!ready) break;
    done.add(ready.nodeId);
    layout.nodes.push(ready);
    for (const to of outgoing.get(ready.nodeId) ?? []) remaining.set(to, remaining.get(to)! - 1);
  }
  for (const node of unique) if (!done.has(node.nodeId)) issues.push({ kind: 'cycle', cardId: node.cardId });

  // Routes along the order.
  const edgeRoute = new Map<string, string>(); // "from\0to" → the route the edge travels on
  for (const node of layout.nodes) {
    const candidates: string[] = [];
    for (const from of incoming.get(node.nodeId) ?? []) {
      const route = edgeRoute.get(`${from}\u0000${node.nodeId}`);
      if (route !== undefined && !candidates.includes(route)) candidates.push(route);
    }
    let route = commonRoute(layout.routes, candidates);
    const card: LayoutCard = { route, joins: [], rejoinOptions: candidates.length > 1 ? [...candidates] : [] };
    const rejoin = displayTags(node, 'rejoin')[0]?.[0];
    if (rejoin !== undefined) {
      if (candidates.length > 1 && candidates.includes(rejoin)) {
        route = rejoin;
        card.rejoin = rejoin;
      } else issues.push({ kind: 'override', cardId: node.cardId });
    }
    card.route = route;
    if (candidates.length > 1) card.joins = candidates.filter((c) => c !== route);
    const rename = displayTags(node, 'route')[0]?.[0];
    if (rename) layout.routes[route] = { ...layout.routes[route]!, label: rename, overrideCardId: node.cardId };
    layout.cards[node.cardId] = card;
    const targets = outgoing.get(node.nodeId) ?? [];
    if (targets.length > 1) {
      const forks: string[] = [];
      for (const target of targets) {
        const outcome = node.outcomes?.find((o) => o.target === target);
        const key = outcome ? outcome.key : `target:${target}`;
        const id = `branch:${node.nodeId}:${key}`;
        const named = displayTags(node, 'branch').find((pieces) => pieces[0] === key)?.[1];
        const targetNode = byId.get(target);
        const label =
          named ?? outcome?.text ?? targetNode?.label ?? (targetNode ? firstLine(targetNode.rawText) : '') ?? target;
        layout.routes[id] = {
          id,
          label: label || target,
          parent: route,
          source: node.nodeId,
          ...(outcome ? { outcomeKey: outcome.key } : {}),
          target,
          ...(named ? { overrideCardId: node.cardId } : {}),
        };
        forks.push(id);
        edgeRoute.set(`${node.nodeId}\u0000${target}`, id);
      }
      layout.forks[node.cardId] = forks;
    } else if (targets.length === 1) {
      edgeRoute.set(`${node.nodeId}\u0000${targets[0]}`, route);
    }
  }
  layout.blocked = issues.some((issue) => BLOCKING.has(issue.kind));
  return layout;
}

const layoutCache = new WeakMap<readonly StoryNode[], Map<string, GraphLayout>>();

/** Cached per node list, so the same normalisation is laid out once. */
export function inferGraphLayout(nodes: readonly StoryNode[], namespace = 'vn'): GraphLayout {
  let byNamespace = layoutCache.get(nodes);
  if (!byNamespace) {
    byNamespace = new Map();
    layoutCache.set(nodes, byNamespace);
  }
  let layout = byNamespace.get(namespace);
  if (!layout) {
    layout = inferLayout(nodes, namespace);
    byNamespace.set(namespace, layout);
  }
  return layout;
}

export type BeatReuseProblem = 'ambiguous' | 'missing' | 'same' | 'earlier' | 'reused' | 'prior';

/** Null when the reusing card may cherry-pick the source's beat. */
export function checkBeatReuse(
  nodes: readonly StoryNode[],
  reusingCardId: string,
  sourceCardId: string,
  layout: GraphLayout,
): BeatReuseProblem | null {
  if (layout.blocked) return 'ambiguous';
  const reusing = nodes.find((n) => n.cardId === reusingCardId);
  const source = nodes.find((n) => n.cardId === sourceCardId);
  if (!reusing || !source) return 'missing';
  if (nodes.filter((n) => n.nodeId === source.nodeId).length > 1) return 'ambiguous';
  const routeOf = (node: StoryNode) => layout.cards[node.cardId]?.route ?? node.route;
  const route = routeOf(reusing);
  if (routeOf(source) === route) return 'same';
  if (source.boardOrder >= reusing.boardOrder) return 'earlier';
  if (source.cherryPickFrom !== undefined) return 'reused';
  if (!nodes.some((n) => n !== reusing && routeOf(n) === route && n.boardOrder < reusing.boardOrder)) return 'prior';
  return null;
}

export type GitgraphTagKind = 'route' | 'rejoin' | 'branch' | 'reuse';

/** The tags with the display tag of that kind (for branches, of that key) replaced. */
export function writeGitgraphTag(tags: readonly string[], kind: GitgraphTagKind, value: string, key?: string): string[] {
  const kept = tags.filter((tag) => {
    const { pieces } = splitTag(tagText(tag));
    if (pieces[0]?.toLowerCase() !== 'gitgraph' || pieces[1]?.toLowerCase() !== kind) return true;
    if (kind === 'branch') return unquotePiece(pieces[2] ?? '') !== key;
    return false;
  });
  if (value.trim() === '') return kept;
  const prefix = kind === 'branch' ? `${quoteStoryValue(key ?? '')}/` : '';
  return [...kept, `gitgraph/${kind}/${prefix}${quoteStoryValue(value)}`];
}
