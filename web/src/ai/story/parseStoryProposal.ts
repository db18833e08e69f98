// Reads the model's story proposal: a bounded JSON shape whose scenes all hang off the anchor.
import { fail } from '../apply/failure';
import type { ProposedConnection, ProposedScene, RepairEdit, SceneType, StoryProposal, StoryTask } from './storyTypes';

const MAX_ANSWER = 100_000;
const KEY = /^\p{L}[\p{L}\p{N}_]*$/u;
const TYPES = new Set<SceneType>(['scene', 'choice', 'ending']);

type Reason = 'invalidStructure' | 'invalidSceneType' | 'outsideScope' | 'cycle' | 'disconnected' | 'choiceLabels';
const invalid = (reason: Reason = 'invalidStructure'): never => fail(`ai.structural.${reason}`);

const isObject = (v: unknown): v is Record<string, unknown> => typeof v === 'object' && v !== null && !Array.isArray(v);

function text(value: unknown, max: number): string {
  if (typeof value !== 'string' || value.trim() === '' || value.length > max) invalid();
  return value as string;
}

function list<T>(value: unknown, min: number, max: number, each: (v: unknown) => T): T[] {
  if (!Array.isArray(value) || value.length < min || value.length > max) invalid();
  return (value as unknown[]).map(each);
}

/** The JSON value of an answer, fences removed. */
export function answerJson(answer: string): unknown {
  if (answer.length > MAX_ANSWER) invalid();
  const body = answer.trim().replace(/^```(?:json)?[ \t]*\r?\n/i, '').replace(/\r?\n?```$/, '').trim();
  try {
    return JSON.parse(body);
  } catch {
    return invalid();
  }
}

function parseRepair(value: Record<string, unknown>, task: StoryTask): StoryProposal {
  const allowed = new Set(task.cardIds);
  const edits = list<RepairEdit>(value.edits, 1, 12, (e) => {
    if (!isObject(e)) invalid();
    const edit = e as Record<string, unknown>;
    const tags = (v: unknown) => list(v, 0, 16, (t) => text(t, 1000));
    return { cardId: text(edit.cardId, 200), remove: tags(edit.remove), add: tags(edit.add), rationale: text(edit.rationale, 2000) };
  });
  const seen = new Set<string>();
  for (const edit of edits) {
    if (seen.has(edit.cardId)) invalid();
    seen.add(edit.cardId);
    if (!allowed.has(edit.cardId)) invalid('outsideScope');
  }
  return { kind: 'repair', edits };
}

function parseScene(value: unknown): ProposedScene {
  if (!isObject(value)) invalid();
  const v = value as Record<string, unknown>;
  const key = text(v.key, 32);
  if (!KEY.test(key) || key === 'anchor' || key === 'target') invalid();
  const type = v.type === undefined ? 'scene' : v.type;
  if (typeof type !== 'string' || !TYPES.has(type as SceneType)) invalid('invalidSceneType');
  return { key, text: text(v.text, 12_000), type: type as SceneType };
}

function parseConnection(value: unknown): ProposedConnection {
  if (!isObject(value)) invalid();
  const v = value as Record<string, unknown>;
  const connection: ProposedConnection = { from: text(v.from, 32), to: text(v.to, 32) };
  if (v.label !== undefined && v.label !== null) {
    if (typeof v.label !== 'string' || v.label.length > 1000) invalid();
    if ((v.label as string).trim() !== '') connection.label = v.label as string;
  }
  return connection;
}

function checkGraph(scenes: ProposedScene[], connections: ProposedConnection[], task: StoryTask): void {
  const hasTarget = !!task.targetId;
  const byKey = new Map(scenes.map((s) => [s.key, s]));
  if (byKey.size !== scenes.length) invalid();
  const pairs = new Set<string>();
  for (const c of connections) {
    const pair = JSON.stringify([c.from, c.to]);
    if (pairs.has(pair)) invalid();
    pairs.add(pair);
    const fromOk = c.from === 'anchor' || byKey.has(c.from);
    const toOk = byKey.has(c.to) || (hasTarget && c.to === 'target');
    if (!fromOk || !toOk || c.from === c.to) invalid('outsideScope');
    if (byKey.get(c.from)?.type === 'ending') invalid();
  }
  const out = new Map<string, ProposedConnection[]>();
  for (const c of connections) out.set(c.from, [...(out.get(c.from) ?? []), c]);

  const reached = new Set<string>();
  const onPath = new Set<string>();
  const walk = (node: string) => {
    if (onPath.has(node)) invalid('cycle');
    if (reached.has(node)) return;
    reached.add(node);
    onPath.add(node);
    for (const c of out.get(node) ?? []) walk(c.to);
    onPath.delete(node);
  };
  walk('anchor');
  if (scenes.some((s) => !reached.has(s.key))) invalid('disconnected');
  if (hasTarget && !reached.has('target')) invalid('disconnected');
  if (task.intent === 'bridge' && !hasTarget) invalid('disconnected');
  if (task.intent === 'bridge' && (out.get('anchor') ?? []).length !== 1) invalid();

  for (const scene of scenes) {
    const leaving = out.get(scene.key) ?? [];
    if (scene.type === 'choice' && (leaving.length < 2 || leaving.some((c) => !c.label))) invalid('choiceLabels');
    if (scene.type === 'scene' && leaving.length > 1) invalid('choiceLabels');
  }
  if (hasTarget) {
    // Every scene must lead on to the target.
    const leads = new Map<string, boolean>();
    const toTarget = (node: string): boolean => {
      if (node === 'target') return true;
      const known = leads.get(node);
      if (known !== undefined) return known;
      leads.set(node, false);
      const result = (out.get(node) ?? []).some((c) => toTarget(c.to));
      leads.set(node, result);
      return result;
    };
    if (scenes.some((s) => !toTarget(s.key))) invalid('disconnected');
  }
  if (task.intent === 'branch') {
    const labelledFromAnchor = (out.get('anchor') ?? []).filter((c) => c.label).length;
    if (!scenes.some((s) => s.type === 'choice') && labelledFromAnchor < 2) invalid('choiceLabels');
  }
}

export function parseStoryProposal(answer: string, task: StoryTask): StoryProposal {
  const value = answerJson(answer);
  if (!isObject(value)) invalid();
  const object = value as Record<string, unknown>;
  if (task.intent === 'repair') return parseRepair(object, task);
  const scenes = list(object.scenes, 1, 8, parseScene);
  const connections = list(object.connections ?? [], 0, 16, parseConnection);
  checkGraph(scenes, connections, task);
  return { kind: 'creation', scenes, connections };
}
