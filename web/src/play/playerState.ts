// The player's history of stage snapshots: entering a node (with the empty nodes it passes
// through), the opening state, and keeping the reader's place when a new document arrives.
import type { PlayDocument, PlayNode, StoryWarning } from '../story/playDocument';
import {
  applyNode,
  initialVariables,
  isPassThrough,
  nextSteps,
  type NodeMap,
  type StageSnapshot,
  type Variables,
} from '../story/runtime';

export { applyNode, isLoopingPlay, oneShotCues, spriteState, type StageSnapshot } from '../story/runtime';

export interface PlayerState {
  history: StageSnapshot[];
  /** Position in the history; −1 when it is empty. */
  index: number;
}

export const EMPTY_PLAYER_STATE: PlayerState = { history: [], index: -1 };

export function nodeMapOf(doc: PlayDocument): Map<string, PlayNode> {
  return new Map(doc.nodes.map((n) => [n.id, n]));
}

/** Who a node is across revisions: its card, in its document. Ids may change; this does not. */
export function nodeIdentity(node: PlayNode): string {
  return `${node.source.documentPath ?? ''}\0${node.source.cardId}`;
}

function hasAnnotations(node: PlayNode): boolean {
  return (node.storyAnnotations?.length ?? 0) > 0;
}

export function enterNode(
  previous: StageSnapshot | null,
  node: PlayNode,
  initial: Readonly<Variables>,
  nodes: NodeMap,
  warnings: readonly StoryWarning[] = [],
): StageSnapshot {
  let snapshot = applyNode(previous, node, initial);
  let current = node;
  const visited = new Set([node.id]);
  const cueNodeIds: string[] = [];
  while (isPassThrough(current, snapshot.variables, nodes, warnings)) {
    const target = nodes.get(nextSteps(current, snapshot.variables, nodes)[0]!.target);
    // A ring of empty nodes stops where it would come round again.
    if (!target || visited.has(target.id)) break;
    if (hasAnnotations(current)) cueNodeIds.push(current.id);
    visited.add(target.id);
    current = target;
    snapshot = applyNode(snapshot, current, initial);
  }
  return cueNodeIds.length ? { ...snapshot, storyCueNodeIds: cueNodeIds } : snapshot;
}

export function initialPlayerState(doc: PlayDocument, nodes: NodeMap): PlayerState {
  const entryId = doc.story.entryNodeId;
  const entry = entryId !== null ? nodes.get(entryId) : undefined;
  if (!entry) return { history: [], index: -1 };
  return { history: [enterNode(null, entry, initialVariables(doc), nodes, doc.warnings)], index: 0 };
}

export function mapNodeIds(previous: PlayDocument, next: PlayDocument): Map<string, string> {
  const nextByIdentity = new Map<string, string>();
  for (const node of next.nodes) {
    const identity = nodeIdentity(node);
    if (!nextByIdentity.has(identity)) nextByIdentity.set(identity, node.id);
  }
  const out = new Map<string, string>();
  for (const node of previous.nodes) {
    const id = nextByIdentity.get(nodeIdentity(node));
    if (id !== undefined) out.set(node.id, id);
  }
  return out;
}

/** Where line `index` of a node went in its edited version: the same line nearest by, else clamped. */
export function mapLineIndex(previous: PlayNode, next: PlayNode, index: number): number {
  const block = previous.content[index];
  if (block !== undefined) {
    const wanted = JSON.stringify(block);
    let best = -1;
    next.content.forEach((candidate, i) => {
      if (JSON.stringify(candidate) !== wanted) return;
      if (best === -1 || Math.abs(i - index) < Math.abs(best - index)) best = i;
    });
    if (best !== -1) return best;
  }
  if (next.content.length === 0) return 0;
  return Math.min(Math.max(index, 0), next.content.length - 1);
}

// Changes that move the reader's possible paths; dialogue and narration wording do not count.
function structureFingerprint(doc: PlayDocument): string {
  return JSON.stringify({
    story: doc.story,
    variables: doc.variables,
    namespace: doc.settings.directiveNamespace,
    engine: doc.settings.engine,
    renpy: doc.renpyTopLevel,
    ink: doc.inkTopLevel,
    nodes: doc.nodes.map((n) => ({
      id: n.id,
      cardId: n.source.cardId,
      type: n.type,
      terminal: n.terminal,
      directives: n.directives,
      mutations: n.mutations,
      guard: n.guard ?? null,
      loop: n.loop ?? null,
      glue: n.glue ?? null,
      choices: n.choices.map((c) => ({ id: c.id ?? null, target: c.target, kind: c.kind, source: c.source })),
      content: n.content.map((b) =>
        b.type === 'say' ? { type: b.type, character: b.character } : b.type === 'narration' ? { type: b.type } : b,
      ),
    })),
  });
}

// Changes that alter what a snapshot holds: the stage and the variables.
function stageFingerprint(doc: PlayDocument): string {
  const nodes = doc.nodes
    .map((n) => ({ identity: nodeIdentity(n), directives: n.directives, mutations: n.mutations }))
    .sort((a, b) => (a.identity < b.identity ? -1 : a.identity > b.identity ? 1 : 0));
  return JSON.stringify({ variables: doc.variables, nodes });
}

export function remapPlayerState(
  state: PlayerState,
  next: PlayDocument,
  nextNodes: NodeMap,
  previous: PlayDocument,
): PlayerState {
  if (state.history.length === 0) return initialPlayerState(next, nextNodes);
  const kept = structureFingerprint(previous) === structureFingerprint(next) ? state.history : state.history.slice(0, state.index + 1);
  const sameStage = stageFingerprint(previous) === stageFingerprint(next);
  const ids = mapNodeIds(previous, next);
  const initial = initialVariables(next);
  const survivors: StageSnapshot[] = [];
  for (const entry of kept) {
    const id = ids.get(entry.nodeId);
    const node = id !== undefined ? nextNodes.get(id) : undefined;
    if (!node) break;
    if (sameStage) {
      const { storyCueNodeIds, ...rest } = entry;
      const cues = storyCueNodeIds?.map((cue) => ids.get(cue)).filter((cue): cue is string => cue !== undefined) ?? [];
      survivors.push({ ...rest, nodeId: node.id, ...(cues.length ? { storyCueNodeIds: cues } : {}) });
    } else {
      survivors.push(applyNode(survivors[survivors.length - 1] ?? null, node, initial));
    }
  }
  if (survivors.length === 0) return initialPlayerState(next, nextNodes);
  return { history: survivors, index: Math.max(0, Math.min(state.index, survivors.length - 1)) };
}
