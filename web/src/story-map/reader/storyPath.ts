// The story path of the linear view: the passages a player would meet from the first waypoint
// through the others, with the variables applied at every visit.
import { applyNode, guardHolds, initialVariables, interpolateVariables, nextSteps, type StageSnapshot, type Variables } from '../../story/runtime';
import type { PlayChoice, PlayDocument, PlayNode } from '../../story/playDocument';

export const MAX_STEPS = 500;
export const MAX_EXPANSIONS = 4000;

export type PathStatus = 'empty' | 'end' | 'branch' | 'range' | 'loop' | 'unreachable' | 'limit';

export interface PathStep {
  nodeId: string;
  cardId: string;
  visitKey: string;
  variables: Variables;
  text: string;
  choices: PlayChoice[];
}

export interface PathTransition {
  source: string;
  target: string;
  choiceKey: string;
  loop: boolean;
}

export interface ReadingPath {
  kind: 'story';
  waypointIds: string[];
  cardIds: string[];
  steps: PathStep[];
  transitions: PathTransition[];
  status: PathStatus;
  ambiguous: boolean;
  structuralPreview: boolean;
  unreachableId: string | null;
}

export function choiceKey(choice: PlayChoice, index: number): string {
  return `${choice.id ?? choice.target}#${index}`;
}

function passageText(node: PlayNode, variables: Variables, characters: PlayDocument['characters']): string {
  const blocks: string[] = [];
  const annotations = (node.storyAnnotations ?? []).filter((a) => !a.inline);
  node.content.forEach((item, index) => {
    for (const a of annotations) if (a.beforeContentIndex === index) blocks.push(a.raw);
    if (item.type === 'narration') blocks.push(interpolateVariables(item.text, variables));
    else if (item.type === 'say') blocks.push(`**${characters[item.character]?.displayName ?? item.character}:** ${interpolateVariables(item.text, variables)}`);
    else if (item.type === 'image') blocks.push(`![[${item.filename}]]`);
  });
  for (const a of annotations) if (a.beforeContentIndex >= node.content.length) blocks.push(a.raw);
  return blocks.join('\n\n');
}

/** The choices a step offers: the loop back when it holds, none at an ending, else the open choices. */
function stepChoices(node: PlayNode, variables: Variables, nodes: Map<string, PlayNode>): { choices: PlayChoice[]; loop: boolean } {
  if (node.loop && guardHolds(node.loop.expr, variables) && nodes.has(node.loop.target)) {
    const target = nodes.get(node.loop.target)!;
    return { choices: [{ text: target.label ?? target.id, target: target.id, kind: 'continue', source: 'id' }], loop: true };
  }
  if (node.terminal && node.choices.length === 0) return { choices: [], loop: false };
  const open = node.choices.filter((c) => {
    const target = nodes.get(c.target);
    return !!target && (!target.guard || guardHolds(target.guard.expr, variables));
  });
  return { choices: open, loop: false };
}

interface Walker {
  doc: PlayDocument;
  nodes: Map<string, PlayNode>;
  initial: Variables;
}

function stateKey(nodeId: string, variables: Variables): string {
  return `${nodeId}\u0000${JSON.stringify(variables)}`;
}

export interface PathRequest {
  doc: PlayDocument;
  /** Cards chosen as waypoints, in selection order. */
  waypointCards: readonly string[];
  decisions: ReadonlyMap<string, string>;
  stopAtLast: boolean;
}

export function storyPath(request: PathRequest): ReadingPath {
  const { doc } = request;
  const nodes = new Map(doc.nodes.map((n) => [n.id, n]));
  const byCard = new Map(doc.nodes.map((n) => [n.source.cardId, n.id]));
  const waypoints = [...new Set(request.waypointCards)].map((c) => byCard.get(c)).filter((id): id is string => !!id);
  const w: Walker = { doc, nodes, initial: initialVariables(doc) };
  const path: ReadingPath = {
    kind: 'story',
    waypointIds: waypoints,
    cardIds: [],
    steps: [],
    transitions: [],
    status: 'empty',
    ambiguous: false,
    structuralPreview: false,
    unreachableId: null,
  };
  const start = waypoints[0] ?? doc.story.entryNodeId;
  if (!start || !nodes.has(start)) {
    path.status = doc.nodes.length === 0 ? 'empty' : 'unreachable';
    path.unreachableId = start ?? null;
    return path;
  }
  const visits = new Map<string, number>();
  const seen = new Set<string>();
  let snapshot: StageSnapshot | null = null;
  /** Records a visit; false when the walk must end there (loop or limit already set). */
  const visit = (nodeId: string): boolean => {
    if (path.steps.length >= MAX_STEPS) {
      path.status = 'limit';
      return false;
    }
    const node = nodes.get(nodeId)!;
    snapshot = applyNode(snapshot, node, w.initial);
    const count = visits.get(nodeId) ?? 0;
    visits.set(nodeId, count + 1);
    const { choices } = stepChoices(node, snapshot.variables, nodes);
    path.steps.push({
      nodeId,
      cardId: node.source.cardId,
      visitKey: `${nodeId}@${count}`,
      variables: snapshot.variables,
      text: passageText(node, snapshot.variables, doc.characters),
      choices,
    });
    const key = stateKey(nodeId, snapshot.variables);
    if (seen.has(key)) {
      path.status = 'loop';
      return false;
    }
    seen.add(key);
    return true;
  };
  const transition = (from: PathStep, choice: PlayChoice, index: number, loop: boolean) => {
    const node = nodes.get(from.nodeId)!;
    const allowed = nextSteps(node, from.variables, nodes);
    if (!allowed.some((c) => c.target === choice.target)) path.structuralPreview = true;
    path.transitions.push({ source: from.cardId, target: nodes.get(choice.target)!.source.cardId, choiceKey: choiceKey(choice, index), loop });
  };

  let alive = visit(start);
  for (let i = 1; alive && i < waypoints.length; i++) {
    const route = search(w, path.steps[path.steps.length - 1]!, snapshot!, waypoints[i]!, request.decisions, MAX_STEPS - path.steps.length);
    if (!route.found) {
      path.status = route.limited ? 'limit' : 'unreachable';
      path.unreachableId = route.limited ? null : waypoints[i]!;
      alive = false;
      break;
    }
    if (route.ambiguous) path.ambiguous = true;
    for (const hop of route.hops) {
      transition(path.steps[path.steps.length - 1]!, hop.choice, hop.index, hop.loop);
      if (!visit(hop.choice.target)) {
        alive = false;
        break;
      }
    }
  }
  if (alive && request.stopAtLast && waypoints.length >= 2) {
    path.status = 'range';
    alive = false;
  }
  while (alive) {
    const last = path.steps[path.steps.length - 1]!;
    const node = nodes.get(last.nodeId)!;
    const { choices, loop } = stepChoices(node, last.variables, nodes);
    const decided = request.decisions.get(last.visitKey);
    let index = decided === undefined ? -1 : choices.findIndex((c, i) => choiceKey(c, i) === decided);
    if (index < 0 && node.type !== 'choice' && !loop && choices.length === 1) index = 0;
    if (index < 0) {
      path.status = loop ? 'loop' : choices.length > 1 ? 'branch' : 'end';
      break;
    }
    transition(last, choices[index]!, index, loop);
    alive = visit(choices[index]!.target);
  }
  path.cardIds = path.steps.map((s) => s.cardId);
  return path;
}

interface Hop {
  choice: PlayChoice;
  index: number;
  loop: boolean;
}

/** Breadth first over (node, variables) from the last step to the target node. */
function search(w: Walker, from: PathStep, snapshot: StageSnapshot, target: string, decisions: ReadonlyMap<string, string>, stepsLeft: number) {
  interface State {
    nodeId: string;
    snapshot: StageSnapshot;
    hops: Hop[];
    visitKey: string;
  }
  const queue: State[] = [{ nodeId: from.nodeId, snapshot, hops: [], visitKey: from.visitKey }];
  const depthOf = new Map<string, number>([[stateKey(from.nodeId, snapshot.variables), 0]]);
  let expansions = 0;
  let limited = false;
  const result: { found: State | null } = { found: null };
  let routes = 0;
  while (queue.length > 0) {
    const state = queue.shift()!;
    if (result.found && state.hops.length >= result.found.hops.length) break;
    if (state.hops.length >= stepsLeft) {
      limited = true;
      continue;
    }
    if (++expansions > MAX_EXPANSIONS) {
      limited = true;
      break;
    }
    const node = w.nodes.get(state.nodeId)!;
    const { choices, loop } = stepChoices(node, state.snapshot.variables, w.nodes);
    const decided = decisions.get(state.visitKey);
    choices.forEach((choice, index) => {
      if (decided !== undefined && choices.some((c, i) => choiceKey(c, i) === decided) && choiceKey(choice, index) !== decided) return;
      const next = applyNode(state.snapshot, w.nodes.get(choice.target)!, w.initial);
      const hops = [...state.hops, { choice, index, loop }];
      if (choice.target === target) {
        routes++;
        result.found ??= { nodeId: target, snapshot: next, hops, visitKey: '' };
        return;
      }
      const key = stateKey(choice.target, next.variables);
      const depth = depthOf.get(key);
      if (depth !== undefined && depth <= hops.length) return;
      depthOf.set(key, hops.length);
      const earlier = hops.filter((h) => h.choice.target === choice.target).length;
      queue.push({ nodeId: choice.target, snapshot: next, hops, visitKey: `${choice.target}@${earlier}` });
    });
  }
  const done = result.found;
  return { found: done !== null, hops: done?.hops ?? [], ambiguous: routes > 1, limited };
}
