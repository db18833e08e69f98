// "Authored routes": the route, merge and cherry-pick tags drawn exactly as written.
import { firstLine } from '../story/cardContent';
import type { StoryNode } from '../story/storyNodes';
import { emptyDrawing, quoteSafe, shortLabel, type GraphDrawing, type GraphOrientation, type GraphWarning } from './graphDrawing';

export interface AuthoredGraphOptions {
  mode: 'story' | 'author';
  orientation: GraphOrientation;
  truncateLabels: boolean;
}

const LONG_FIRST_LINE = 60;

function branchNamer(): (route: string) => string {
  const names = new Map<string, string>([['main', 'main']]);
  const taken = new Set(['main']);
  return (route) => {
    const known = names.get(route);
    if (known) return known;
    let base = route.replace(/[^A-Za-z0-9_]/g, '_').replace(/_+/g, '_').replace(/^_+|_+$/g, '') || 'route';
    if (base === 'main') base = 'main_branch';
    let name = base;
    for (let n = 2; taken.has(name); n++) name = `${base}_${n}`;
    taken.add(name);
    names.set(route, name);
    return name;
  };
}

function cycleWarnings(nodes: readonly StoryNode[]): GraphWarning[] {
  const byId = new Map<string, StoryNode>();
  for (const node of nodes) if (!byId.has(node.nodeId)) byId.set(node.nodeId, node);
  const state = new Map<string, 'open' | 'done'>();
  const flagged = new Set<string>();
  const warnings: GraphWarning[] = [];
  const stack: string[] = [];
  const visit = (id: string) => {
    state.set(id, 'open');
    stack.push(id);
    for (const from of byId.get(id)?.fromNodeIds ?? []) {
      if (!byId.has(from)) continue;
      if (state.get(from) === 'open') {
        for (const member of stack.slice(stack.indexOf(from))) {
          if (flagged.has(member)) continue;
          flagged.add(member);
          warnings.push({ code: 'cycle-detected', cardId: byId.get(member)!.cardId, detail: from });
        }
      } else if (!state.has(from)) visit(from);
    }
    stack.pop();
    state.set(id, 'done');
  };
  for (const id of byId.keys()) if (!state.has(id)) visit(id);
  return warnings;
}

function labelOf(node: StoryNode, truncate: boolean): string | null {
  if (node.label) return shortLabel(node.label, truncate);
  const line = firstLine(node.rawText);
  if (line === '' || Array.from(line).length > LONG_FIRST_LINE) return null;
  return shortLabel(line, truncate);
}

export function drawAuthoredGraph(input: readonly StoryNode[], options: AuthoredGraphOptions): GraphDrawing {
  const nodes = input.filter((n) => options.mode === 'author' || n.layer === 'story').sort((a, b) => a.boardOrder - b.boardOrder);
  if (nodes.length === 0) return emptyDrawing(options.orientation);
  const warnings = cycleWarnings(nodes);
  const byId = new Map<string, StoryNode>();
  for (const node of nodes) if (!byId.has(node.nodeId)) byId.set(node.nodeId, node);
  const picked = new Set(nodes.flatMap((n) => (n.cherryPickFrom ? [n.cherryPickFrom] : [])));
  const branchOf = branchNamer();
  const lines = [`gitGraph ${options.orientation}:`];
  const created = new Set(['main']);
  const commitsOn = new Map<string, number>();
  const drawnIds = new Set<string>();
  const pending = new Map<string, string[]>();
  const result: GraphDrawing = { code: '', nodeMap: {}, commits: [], warnings };
  let current = 'main';

  for (const node of nodes) {
    const branch = branchOf(node.route);
    if (!created.has(branch)) {
      const from = node.fromNodeIds.map((id) => byId.get(id)).find((n) => n !== undefined);
      const parent = from ? branchOf(from.route) : 'main';
      const start = created.has(parent) ? parent : 'main';
      lines.push(`  checkout "${start}"`, `  branch "${branch}"`, `  checkout "${branch}"`);
      created.add(branch);
    } else if (current !== branch) lines.push(`  checkout "${branch}"`);
    current = branch;
    const merges = pending.get(branch);
    // A branch without a commit of its own cannot take a merge (a filter may have hidden
    // them all): the merge waits for the next scene on it.
    const source = (commitsOn.get(branch) ?? 0) > 0 ? merges?.shift() : undefined;
    if (source !== undefined && source !== branch && (commitsOn.get(source) ?? 0) > 0) {
      lines.push(`  merge "${source}"`);
      commitsOn.set(branch, (commitsOn.get(branch) ?? 0) + 1);
      result.commits.push({ cardId: node.cardId, label: '', kind: 'merge' });
    }

    const label = labelOf(node, options.truncateLabels);
    let cherry: string | null = null;
    if (node.cherryPickFrom !== undefined) {
      const sourceNode = byId.get(node.cherryPickFrom);
      const problem = !sourceNode
        ? 'unresolved-cherry-pick'
        : branchOf(sourceNode.route) === branch
          ? 'cherry-pick-same-route'
          : (commitsOn.get(branch) ?? 0) === 0
            ? 'cherry-pick-no-prior-commit'
            : !drawnIds.has(sourceNode.nodeId)
              ? 'cherry-pick-source-not-yet-emitted'
              : null;
      if (problem) warnings.push({ code: problem, cardId: node.cardId, detail: node.cherryPickFrom });
      else cherry = sourceNode!.nodeId;
    }
    if (cherry !== null) {
      lines.push(`  cherry-pick id: "${quoteSafe(cherry)}"`);
      result.commits.push({ cardId: node.cardId, label: label ?? node.nodeId, kind: 'cherry-pick' });
    } else {
      const withId = (node.hasExplicitNodeId || picked.has(node.nodeId)) && !drawnIds.has(node.nodeId);
      let line = '  commit';
      if (withId) {
        line += ` id: "${quoteSafe(node.nodeId)}"`;
        drawnIds.add(node.nodeId);
      }
      if (label !== null) line += ` tag: "${quoteSafe(label)}"`;
      lines.push(line);
      result.commits.push({ cardId: node.cardId, label: label ?? node.nodeId, kind: 'commit' });
    }
    commitsOn.set(branch, (commitsOn.get(branch) ?? 0) + 1);
    result.nodeMap[node.nodeId] ??= node.cardId;
    if (node.mergeTarget && node.type !== 'ending') {
      const into = branchOf(node.mergeTarget);
      pending.set(into, [...(pending.get(into) ?? []), branch]);
    }
  }
  result.code = `${lines.join('\n')}\n`;
  return result;
}
