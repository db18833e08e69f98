// The pure rules play mode walks a play document by: variables, guards, the steps
// that lead on from a node, and how a node changes the stage.
import { applyBinary, evaluateExpression, isTruthy, type Expression, type StoryValue } from './expressions';
import type { PlayChoice, PlayDocument, PlayNode, StoryWarning } from './playDocument';
import type { Directive, Mutation } from './playTags';

export type Variables = Record<string, StoryValue>;
export type NodeMap = ReadonlyMap<string, PlayNode>;

export function initialVariables(document: PlayDocument): Variables {
  const out: Variables = {};
  for (const variable of Object.values(document.variables)) out[variable.name] = variable.init;
  return out;
}

function tryEvaluate(expr: Expression, variables: Variables): { ok: true; value: StoryValue } | { ok: false } {
  try {
    return { ok: true, value: evaluateExpression(expr, variables) };
  } catch {
    return { ok: false };
  }
}

const COMPOUND = { '+=': '+', '-=': '-', '*=': '*', '/=': '/' } as const;

export function applyMutations(variables: Readonly<Variables>, mutations: readonly Mutation[]): Variables {
  const out: Variables = { ...variables };
  for (const m of mutations) {
    const result = tryEvaluate(m.expr, out);
    if (!result.ok) continue;
    if (m.op === '=') {
      out[m.name] = result.value;
      continue;
    }
    const current = Object.prototype.hasOwnProperty.call(out, m.name) ? out[m.name]! : 0;
    try {
      out[m.name] = applyBinary(COMPOUND[m.op], current, result.value);
    } catch {
      // a mistyped operand leaves the variable as it was
    }
  }
  return out;
}

export function guardHolds(expr: Expression, variables: Readonly<Variables>): boolean {
  const result = tryEvaluate(expr, variables as Variables);
  return result.ok && isTruthy(result.value);
}

function mayEnter(choice: PlayChoice, variables: Readonly<Variables>, nodes: NodeMap): boolean {
  const target = nodes.get(choice.target);
  return !target?.guard || guardHolds(target.guard.expr, variables);
}

function activeLoopStep(node: PlayNode, variables: Readonly<Variables>, nodes: NodeMap): PlayChoice | null {
  if (!node.loop || !guardHolds(node.loop.expr, variables)) return null;
  const target = nodes.get(node.loop.target);
  if (!target) return null;
  return { text: target.label ?? target.id, target: target.id, kind: 'continue', source: 'id' };
}

export function nextSteps(node: PlayNode, variables: Readonly<Variables>, nodes: NodeMap): PlayChoice[] {
  const loop = activeLoopStep(node, variables, nodes);
  if (loop) return [loop];
  if (node.type === 'choice') return node.choices.filter((choice) => mayEnter(choice, variables, nodes));
  const first = node.choices.find((choice) => mayEnter(choice, variables, nodes));
  return first ? [{ ...first, kind: 'continue' }] : [];
}

export function isEnded(node: PlayNode, variables: Readonly<Variables>, nodes: NodeMap): boolean {
  return node.terminal && nextSteps(node, variables, nodes).length === 0;
}

export function isPassThrough(
  node: PlayNode,
  variables: Readonly<Variables>,
  nodes: NodeMap,
  warnings: readonly StoryWarning[] = [],
): boolean {
  if (node.terminal && !activeLoopStep(node, variables, nodes)) return false;
  if (node.content.length > 0 || node.directives.length > 0) return false;
  if (node.comment && node.comment.trim() !== '') return false;
  if (node.lineComments && Object.values(node.lineComments).some((text) => text.trim() !== '')) return false;
  if (warnings.some((w) => w.nodeId === node.id)) return false;
  const steps = nextSteps(node, variables, nodes);
  return steps.length === 1 && steps[0]!.kind === 'continue';
}

export function valueText(value: StoryValue): string {
  if (typeof value === 'boolean') return value ? 'True' : 'False';
  return String(value);
}

export function interpolateVariables(text: string, variables: Readonly<Variables>): string {
  return text.replace(/\[([\p{L}_][\p{L}\p{Nd}_]*)\](?!\()/gu, (whole, name: string) =>
    Object.prototype.hasOwnProperty.call(variables, name) ? valueText(variables[name]!) : whole,
  );
}

export interface SpriteState {
  expression: string;
  position: string;
  flipX?: true;
  flipY?: true;
}

export interface StageSnapshot {
  nodeId: string;
  background: string | null;
  characters: Record<string, SpriteState>;
  channels: Record<string, { file: string; loop: true }>;
  channelFades: Record<string, number>;
  variables: Variables;
  storyCueNodeIds?: string[];
}

type PlayDirective = Extract<Directive, { type: 'play' }>;
type ShowDirective = Extract<Directive, { type: 'show' }>;

export function isLoopingPlay(directive: PlayDirective): boolean {
  if (directive.loop !== null) return directive.loop;
  return directive.channel === 'music';
}

export function oneShotCues(node: PlayNode): PlayDirective[] {
  return node.directives.filter((d): d is PlayDirective => d.type === 'play' && !isLoopingPlay(d));
}

export function spriteState(directive: ShowDirective): SpriteState {
  return {
    expression: directive.expression,
    position: directive.position,
    ...(directive.flipX ? { flipX: true as const } : {}),
    ...(directive.flipY ? { flipY: true as const } : {}),
  };
}

export function applyNode(previous: StageSnapshot | null, node: PlayNode, initial: Readonly<Variables>): StageSnapshot {
  let background = previous?.background ?? null;
  let characters: Record<string, SpriteState> = { ...(previous?.characters ?? {}) };
  const channels = { ...(previous?.channels ?? {}) };
  const channelFades = { ...(previous?.channelFades ?? {}) };
  for (const d of node.directives) {
    switch (d.type) {
      case 'scene':
        background = d.background;
        characters = {};
        break;
      case 'show':
        characters[d.character] = spriteState(d);
        break;
      case 'hide':
        delete characters[d.character];
        break;
      case 'clear':
        characters = {};
        break;
      case 'play':
        if (isLoopingPlay(d)) {
          channels[d.channel] = { file: d.file, loop: true };
          delete channelFades[d.channel];
        }
        break;
      case 'stop':
        delete channels[d.channel];
        channelFades[d.channel] = d.fadeOutSec ?? 0;
        break;
    }
  }
  return {
    nodeId: node.id,
    background,
    characters,
    channels,
    channelFades,
    variables: applyMutations(previous?.variables ?? initial, node.mutations),
  };
}
