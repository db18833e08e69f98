// Moving through a playthrough: advancing line by line or beat by beat, the end gate, going
// back, skipping ahead to the next halt, and starting over. Pure: each call answers a new session.
import type { PlayChoice, PlayDocument, PlayNode } from '../story/playDocument';
import { applyNode, initialVariables, isEnded, nextSteps, type NodeMap, type Variables } from '../story/runtime';
import { enterNode, initialPlayerState, type PlayerState } from './playerState';

export type RevealMode = 'lines' | 'beat';

export interface PlaySession {
  state: PlayerState;
  revealMode: RevealMode;
  /** Lines revealed of the current entry (lines mode). */
  revealed: number;
  /** The reader confirmed the end of the current entry. */
  endConfirmed: boolean;
}

export interface PlayContext {
  doc: PlayDocument;
  nodes: NodeMap;
  initial: Variables;
}

export const MAX_FORWARD_STEPS = 10_000;

export function playContext(doc: PlayDocument, nodes: NodeMap): PlayContext {
  return { doc, nodes, initial: initialVariables(doc) };
}

export function startSession(ctx: PlayContext, revealMode: RevealMode): PlaySession {
  return { state: initialPlayerState(ctx.doc, ctx.nodes), revealMode, revealed: 1, endConfirmed: false };
}

export function currentNode(session: PlaySession, ctx: PlayContext): PlayNode | null {
  const entry = session.state.history[session.state.index];
  return entry ? (ctx.nodes.get(entry.nodeId) ?? null) : null;
}

function currentVariables(session: PlaySession): Variables {
  return session.state.history[session.state.index]?.variables ?? {};
}

export function currentSteps(session: PlaySession, ctx: PlayContext): PlayChoice[] {
  const node = currentNode(session, ctx);
  return node ? nextSteps(node, currentVariables(session), ctx.nodes) : [];
}

/** The end gate: `ended` once an ended node is confirmed (or has nothing to confirm). */
export function finishGate(session: PlaySession, ctx: PlayContext): { ended: boolean; canFinish: boolean } {
  const node = currentNode(session, ctx);
  if (!node || !isEnded(node, currentVariables(session), ctx.nodes)) return { ended: false, canFinish: false };
  const ended = node.content.length === 0 || session.endConfirmed;
  return { ended, canFinish: !ended };
}

export function finish(session: PlaySession, ctx: PlayContext): PlaySession {
  return finishGate(session, ctx).canFinish ? { ...session, endConfirmed: true } : session;
}

export function reopen(session: PlaySession): PlaySession {
  return session.endConfirmed ? { ...session, endConfirmed: false } : session;
}

export function linesRemain(session: PlaySession, ctx: PlayContext): boolean {
  if (session.revealMode !== 'lines') return false;
  const total = currentNode(session, ctx)?.content.length ?? 0;
  return Math.min(Math.max(session.revealed, 1), Math.max(total, 1)) < total;
}

function fullyRevealed(state: PlayerState, ctx: PlayContext): number {
  const entry = state.history[state.index];
  const node = entry ? ctx.nodes.get(entry.nodeId) : undefined;
  return Math.max(node?.content.length ?? 0, 1);
}

function atEntry(session: PlaySession, state: PlayerState, revealed = 1): PlaySession {
  return { ...session, state, revealed, endConfirmed: false };
}

export function moveToNode(session: PlaySession, ctx: PlayContext, targetId: string): PlaySession {
  const target = ctx.nodes.get(targetId);
  if (!target) return session;
  const kept = session.state.history.slice(0, session.state.index + 1);
  const entered = enterNode(kept[kept.length - 1] ?? null, target, ctx.initial, ctx.nodes, ctx.doc.warnings);
  return atEntry(session, { history: [...kept, entered], index: kept.length });
}

/** A choice of the menu: the only way past a node that offers one. */
export function choose(session: PlaySession, ctx: PlayContext, choice: PlayChoice): PlaySession {
  return moveToNode(session, ctx, choice.target);
}

export function advance(session: PlaySession, ctx: PlayContext): PlaySession {
  if (!currentNode(session, ctx)) return session;
  const gate = finishGate(session, ctx);
  if (gate.ended) return session;
  if (linesRemain(session, ctx)) return { ...session, revealed: Math.max(session.revealed, 1) + 1 };
  if (gate.canFinish) return { ...session, endConfirmed: true };
  const { history, index } = session.state;
  if (index < history.length - 1) return atEntry(session, { history, index: index + 1 });
  const steps = currentSteps(session, ctx);
  const onward = steps.find((s) => s.kind === 'continue');
  if (onward && !steps.some((s) => s.kind === 'menu')) return moveToNode(session, ctx, onward.target);
  return session;
}

export function back(session: PlaySession, ctx: PlayContext): PlaySession {
  const node = currentNode(session, ctx);
  if (node && finishGate(session, ctx).ended && node.content.length > 0) return reopen(session);
  if (session.revealMode === 'lines' && session.revealed > 1) return { ...session, revealed: session.revealed - 1 };
  const { history, index } = session.state;
  if (index <= 0) return session;
  const state = { history, index: index - 1 };
  return atEntry(session, state, session.revealMode === 'lines' ? fullyRevealed(state, ctx) : 1);
}

/** Runs on while the way on is a single unasked step; stops at menus, ends and missing targets. */
export function forwardToNextHalt(session: PlaySession, ctx: PlayContext): PlaySession {
  const { history, index } = session.state;
  let last = history[index];
  if (!last) return session;
  const added = [];
  for (let step = 0; step < MAX_FORWARD_STEPS; step++) {
    const node = ctx.nodes.get(last.nodeId);
    if (!node) break;
    const steps = nextSteps(node, last.variables, ctx.nodes);
    const target = steps.length === 1 && steps[0]!.kind !== 'menu' ? ctx.nodes.get(steps[0]!.target) : undefined;
    if (!target) break;
    last = enterNode(last, target, ctx.initial, ctx.nodes, ctx.doc.warnings);
    added.push(last);
  }
  if (added.length === 0) return session;
  const kept = history.slice(0, index + 1);
  return atEntry(session, { history: [...kept, ...added], index: kept.length + added.length - 1 });
}

export function backToBranch(session: PlaySession, ctx: PlayContext): PlaySession {
  const { history, index } = session.state;
  if (index <= 0) return session;
  let at = index - 1;
  while (at > 0) {
    const entry = history[at]!;
    const node = ctx.nodes.get(entry.nodeId);
    if (node && nextSteps(node, entry.variables, ctx.nodes).length > 1) break;
    at -= 1;
  }
  const state = { history, index: at };
  return atEntry(session, state, session.revealMode === 'lines' ? fullyRevealed(state, ctx) : 1);
}

export function restart(session: PlaySession, ctx: PlayContext): PlaySession {
  return atEntry(session, initialPlayerState(ctx.doc, ctx.nodes));
}

/** Starts at one node with a clean stage; a line index switches to line reveal up to that line. */
export function playFromHere(session: PlaySession, ctx: PlayContext, nodeId: string, lineIndex?: number): PlaySession {
  const node = ctx.nodes.get(nodeId);
  if (!node) return session;
  const state = { history: [applyNode(null, node, ctx.initial)], index: 0 };
  if (lineIndex === undefined) return { state, revealMode: 'beat', revealed: 1, endConfirmed: false };
  return { state, revealMode: 'lines', revealed: lineIndex + 1, endConfirmed: false };
}
