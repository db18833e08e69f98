// "Automatic from connections": the inferred routes drawn as branches, forks as new
// branches and shared continuations as merges.
import { firstLine } from '../story/cardContent';
import type { GraphLayout } from '../story/graphLayout';
import { linkStoryNodes } from '../story/storyNodes';
import { emptyDrawing, shortLabel, type GraphDrawing, type GraphOrientation } from './graphDrawing';

export interface AutomaticGraphOptions {
  orientation: GraphOrientation;
  truncateLabels: boolean;
  allowedCardIds?: ReadonlySet<string>;
}

const BRANCH_NAME_LIMIT = 120;

/** Cleans a label for a quoted branch name or tag. */
function cleanName(text: string): string {
  const flat = text.replace(/[\r\n]+/g, ' ').replace(/"/g, "'").replace(/[<>]/g, '');
  return Array.from(flat).slice(0, BRANCH_NAME_LIMIT).join('').replace(/[^\p{L}\p{N}_ -]/gu, '').trim();
}

function cleanLabel(text: string): string {
  return text.replace(/[\r\n]+/g, ' ').replace(/"/g, "'").replace(/[<>]/g, '').trim();
}

export function commitIdOf(cardId: string): string {
  return `card_${cardId.replace(/[^A-Za-z0-9_]/g, '_')}`;
}

export function drawAutomaticGraph(layout: GraphLayout, options: AutomaticGraphOptions): GraphDrawing {
  if (layout.blocked || layout.nodes.length === 0) return emptyDrawing(options.orientation);
  const byId = new Map(layout.nodes.map((n) => [n.nodeId, n] as const));

  // A filtered graph keeps what leads to each match, so its routes and merges stay true.
  let allowed: Set<string> | null = null;
  if (options.allowedCardIds) {
    const incoming = linkStoryNodes(layout.nodes).incoming;
    allowed = new Set(options.allowedCardIds);
    const queue = layout.nodes.filter((n) => allowed!.has(n.cardId));
    while (queue.length) {
      const node = queue.pop()!;
      const before = [...(incoming.get(node.nodeId) ?? []), ...(node.cherryPickFrom ? [node.cherryPickFrom] : [])];
      for (const id of before) {
        const prior = byId.get(id);
        if (prior && !allowed.has(prior.cardId)) {
          allowed.add(prior.cardId);
          queue.push(prior);
        }
      }
    }
  }

  const names = new Map<string, string>();
  const taken = new Set<string>();
  const nameOf = (routeId: string): string => {
    const known = names.get(routeId);
    if (known) return known;
    const base = cleanName(layout.routes[routeId]?.label ?? routeId) || 'Route';
    let name = base;
    for (let n = 2; taken.has(name); n++) name = `${base} (${n})`;
    taken.add(name);
    names.set(routeId, name);
    return name;
  };
  const main = nameOf('main');
  const lines = ['---', 'config:', '  gitGraph:', '    showCommitLabel: false', `    mainBranchName: ${JSON.stringify(main)}`, '---', `gitGraph ${options.orientation}:`];
  const created = new Set(['main']);
  const commitsOn = new Map<string, number>();
  const commitOfNode = new Map<string, { id: string; route: string }>();
  const result: GraphDrawing = { code: '', nodeMap: {}, commits: [], warnings: [] };
  let current = 'main';
  const checkout = (route: string) => {
    if (current !== route) lines.push(`  checkout "${nameOf(route)}"`);
    current = route;
  };
  const create = (route: string) => {
    if (created.has(route)) return;
    const parent = layout.routes[route]?.parent ?? 'main';
    create(parent);
    checkout(parent);
    lines.push(`  branch "${nameOf(route)}"`);
    created.add(route);
    current = route;
  };

  for (const node of layout.nodes) {
    if (allowed && !allowed.has(node.cardId)) continue;
    const card = layout.cards[node.cardId];
    if (!card) continue;
    create(card.route);
    checkout(card.route);
    for (const joined of card.joins) {
      if ((commitsOn.get(joined) ?? 0) === 0 || joined === card.route) continue;
      lines.push(`  merge "${nameOf(joined)}"`);
      commitsOn.set(card.route, (commitsOn.get(card.route) ?? 0) + 1);
      result.commits.push({ cardId: node.cardId, label: '', kind: 'merge' });
    }
    const label = cleanLabel(shortLabel(node.label || firstLine(node.rawText) || node.nodeId, options.truncateLabels));
    const source = node.cherryPickFrom !== undefined ? byId.get(node.cherryPickFrom) : undefined;
    const sourceCommit = source ? commitOfNode.get(source.nodeId) : undefined;
    let problem: string | null = null;
    if (node.cherryPickFrom !== undefined) {
      problem = !sourceCommit
        ? 'unresolved-cherry-pick'
        : sourceCommit.route === card.route
          ? 'cherry-pick-same-route'
          : (commitsOn.get(card.route) ?? 0) === 0
            ? 'cherry-pick-no-prior-commit'
            : null;
    }
    if (sourceCommit && problem === null) {
      lines.push(`  cherry-pick id: "${sourceCommit.id}" tag: "${label}"`);
      result.commits.push({ cardId: node.cardId, label, kind: 'cherry-pick' });
    } else {
      if (problem) result.warnings.push({ code: problem, cardId: node.cardId, detail: node.cherryPickFrom });
      const id = commitIdOf(node.cardId);
      lines.push(`  commit id: "${id}" tag: "${label}"`);
      commitOfNode.set(node.nodeId, { id, route: card.route });
      result.commits.push({ cardId: node.cardId, label, kind: 'commit' });
    }
    commitsOn.set(card.route, (commitsOn.get(card.route) ?? 0) + 1);
    result.nodeMap[node.nodeId] = node.cardId;
    for (const fork of layout.forks[node.cardId] ?? []) create(fork);
  }
  result.code = `${lines.join('\n')}\n`;
  return result;
}
