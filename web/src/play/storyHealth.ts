// Story Health: one sorted list of what is wrong or doubtful in a document's story, from the
// story graph, the play document and a check of the branch structure. Advice, never a block.
import type { HealthIssue, HealthSource, PlayDocument, PlayNode, Severity, StoryHealthReport } from '../story/playDocument';

/** A warning of the story graph: a normalisation finding or one of the graph window's drawing. */
export interface GraphWarning {
  code: string;
  detail?: string;
  cardId?: string;
  nodeId?: string;
}

const GRAPH_SEVERITY: Readonly<Record<string, Severity>> = {
  'duplicate-id': 'warning',
  'multi-route': 'warning',
  'multi-layer': 'warning',
  'unknown-type': 'info',
  'unresolved-from': 'warning',
  'no-layer': 'warning',
  'unresolved-cherry-pick': 'warning',
  'cherry-pick-same-route': 'info',
  'cherry-pick-no-prior-commit': 'info',
  'cherry-pick-merge-conflict': 'warning',
  'cherry-pick-source-not-yet-emitted': 'info',
  'cycle-detected': 'warning',
  'group-stray-tags': 'info',
};

export function graphSeverity(code: string): Severity {
  return Object.prototype.hasOwnProperty.call(GRAPH_SEVERITY, code) ? GRAPH_SEVERITY[code]! : 'warning';
}

function graphIssue(w: GraphWarning): HealthIssue {
  return {
    code: w.code,
    severity: graphSeverity(w.code),
    message: w.detail || w.code,
    ...(w.nodeId !== undefined ? { nodeId: w.nodeId } : {}),
    ...(w.cardId !== undefined ? { cardId: w.cardId } : {}),
    source: 'story-graph',
  };
}

function playIssues(doc: PlayDocument): HealthIssue[] {
  return doc.warnings.map((w) => ({
    code: w.code,
    severity: w.severity,
    message: w.message,
    ...(w.nodeId !== undefined ? { nodeId: w.nodeId } : {}),
    ...(w.cardId !== undefined ? { cardId: w.cardId } : {}),
    ...(w.columnName !== undefined ? { columnName: w.columnName } : {}),
    source: 'play-mode',
  }));
}

function storyEntry(doc: PlayDocument, byId: ReadonlyMap<string, PlayNode>): PlayNode | null {
  const tagged = doc.nodes.find((n) => n.storyStart) ?? doc.nodes.find((n) => n.type === 'start');
  if (tagged) return tagged;
  return doc.story.entryNodeId !== null ? (byId.get(doc.story.entryNodeId) ?? null) : null;
}

function successors(node: PlayNode): string[] {
  return [...new Set([...node.outgoing, ...node.choices.map((c) => c.target)])];
}

/** Findings of the branch structure itself: reachability, dead ends, empty or guarded menus. */
export function validateBranches(doc: PlayDocument): HealthIssue[] {
  const byId = new Map(doc.nodes.map((n) => [n.id, n]));
  const entry = storyEntry(doc, byId);
  const reachable = new Set<string>();
  if (entry) {
    const queue = [entry.id];
    reachable.add(entry.id);
    for (let i = 0; i < queue.length; i++) {
      for (const next of successors(byId.get(queue[i]!)!)) {
        if (byId.has(next) && !reachable.has(next)) {
          reachable.add(next);
          queue.push(next);
        }
      }
    }
  }
  const reported = (code: string, nodeId: string) => doc.warnings.some((w) => w.code === code && w.nodeId === nodeId);
  const guarded = (target: string) => Boolean(byId.get(target)?.guard);

  const out: HealthIssue[] = [];
  for (const node of doc.nodes) {
    const add = (code: string, severity: Severity, message: string) =>
      out.push({
        code,
        severity,
        message,
        nodeId: node.id,
        cardId: node.source.cardId,
        route: node.route,
        columnName: node.source.columnName,
        source: 'branch-validator',
      });
    const id = node.id;
    const isEntry = entry?.id === id;
    const ending = node.type === 'ending' || node.terminal;
    const hasExits = node.outgoing.length > 0 || node.choices.length > 0;

    if (entry && !isEntry && !reachable.has(id)) {
      add('branch-unreachable-node', 'warning', `Node "${id}" is not reachable from the story entry.`);
    }
    if (node.incoming.length === 0 && !isEntry) {
      add('branch-orphan-node', 'warning', `Node "${id}" has no incoming edge and is not the story entry.`);
    }
    if (!hasExits && !ending && !reported('play-node-no-outgoing', id)) {
      add('branch-dead-end', 'warning', `Node "${id}" has no outgoing edge but is not an ending.`);
    }
    if (ending && hasExits) {
      add('branch-ending-has-outgoing', 'warning', `Ending node "${id}" still has outgoing edges or choices.`);
    }
    if (node.type === 'choice') {
      const targets = node.choices.map((c) => c.target);
      if (targets.length === 0) {
        add('branch-choice-empty', 'warning', `Choice node "${id}" has no choices.`);
        continue;
      }
      if (new Set(targets).size === 1 && !reported('play-choice-single-target', id)) {
        add('branch-choice-single-target', 'info', `Choice node "${id}" has only one target.`);
      }
      if (targets.every(guarded)) {
        add('branch-all-menu-options-guarded', 'warning', `Every option of choice node "${id}" is guarded; the menu can become empty.`);
      }
      continue;
    }
    const nextNodes = successors(node).filter((target) => byId.has(target));
    if (nextNodes.length > 1 && nextNodes.every(guarded)) {
      add(
        'branch-missing-default',
        'warning',
        `Automatic branch at "${id}" has no unconditional fallback. Playback stops if no condition matches; verify that the conditions cover every possible state.`,
      );
    }
  }
  return out;
}

const SEVERITY_ORDER: readonly Severity[] = ['error', 'warning', 'info'];
const SOURCE_ORDER: readonly HealthSource[] = ['story-graph', 'play-mode', 'branch-validator'];

// Plain code-unit order, the same on every locale.
function compareText(a: string, b: string): number {
  return a < b ? -1 : a > b ? 1 : 0;
}

export function compareIssues(a: HealthIssue, b: HealthIssue): number {
  return (
    SEVERITY_ORDER.indexOf(a.severity) - SEVERITY_ORDER.indexOf(b.severity) ||
    SOURCE_ORDER.indexOf(a.source) - SOURCE_ORDER.indexOf(b.source) ||
    compareText(a.code, b.code) ||
    compareText(a.nodeId ?? '', b.nodeId ?? '') ||
    compareText(a.cardId ?? '', b.cardId ?? '')
  );
}

export function computeStoryHealth(doc: PlayDocument, graphWarnings: readonly GraphWarning[]): StoryHealthReport {
  const issues = [...graphWarnings.map(graphIssue), ...playIssues(doc), ...validateBranches(doc)].sort(compareIssues);
  const counts = { error: 0, warning: 0, info: 0 };
  for (const issue of issues) counts[issue.severity] += 1;
  return { issues, counts, hasErrors: counts.error > 0, hasWarnings: counts.warning > 0 };
}

export function formatStoryHealth(report: StoryHealthReport, options: { title?: string } = {}): string {
  const summary =
    SEVERITY_ORDER.filter((s) => report.counts[s] > 0)
      .map((s) => `${report.counts[s]} ${s}`)
      .join(' · ') || 'no issues';
  const head = options.title ? `Story Health — ${options.title} — ${summary}` : `Story Health — ${summary}`;
  const lines = report.issues.map((issue) => {
    const where = [
      issue.route !== undefined ? `route ${issue.route}` : null,
      issue.nodeId !== undefined ? `node ${issue.nodeId}` : null,
      issue.cardId !== undefined ? `card ${issue.cardId}` : null,
      issue.columnName !== undefined ? `column ${issue.columnName}` : null,
    ].filter((part): part is string => part !== null);
    return `${issue.severity}  ${issue.code} — ${issue.message}${where.map((part) => ` · ${part}`).join('')}`;
  });
  return [head, ...lines].join('\n');
}
