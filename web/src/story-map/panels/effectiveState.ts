// The stage and variables in force at one visit of the story path, each with the step that set
// it: the path's passages applied in order, as play mode would meet them.
import type { StoryValue } from '../../story/expressions';
import { applyNode, initialVariables, isLoopingPlay, type SpriteState, type StageSnapshot } from '../../story/runtime';
import type { ShownPath } from '../reader/storyPathStore';

/** Where a value came from: the step (0-based) and its card; null for a variable's declared value. */
export interface SetBy {
  step: number;
  cardId: string;
}

export interface StateEntry<T> {
  name: string;
  value: T;
  from: SetBy | null;
}

export interface EffectiveState {
  background: StateEntry<string> | null;
  characters: StateEntry<SpriteState>[];
  /** Channels with a looping sound that is still playing. */
  audio: StateEntry<string>[];
  variables: StateEntry<StoryValue>[];
}

/** The steps (0-based) at which the card is visited on the path. */
export function visitsOf(shown: ShownPath | null, cardId: string): number[] {
  const out: number[] = [];
  shown?.path.steps.forEach((step, i) => step.cardId === cardId && out.push(i));
  return out;
}

const byName = <T>(entries: Map<string, StateEntry<T>>) => [...entries.values()].sort((a, b) => a.name.localeCompare(b.name));

export function effectiveState(shown: ShownPath, stepIndex: number): EffectiveState {
  const { path, doc } = shown;
  const nodes = new Map(doc.nodes.map((n) => [n.id, n]));
  const initial = initialVariables(doc);
  let snapshot: StageSnapshot | null = null;
  let background: SetBy | null = null;
  const characters = new Map<string, SetBy>();
  const audio = new Map<string, SetBy>();
  const variables = new Map<string, SetBy>();
  const last = Math.min(stepIndex, path.steps.length - 1);
  for (let i = 0; i <= last; i++) {
    const step = path.steps[i]!;
    const node = nodes.get(step.nodeId);
    if (!node) continue;
    const by = { step: i, cardId: step.cardId };
    for (const d of node.directives) {
      if (d.type === 'scene') {
        background = by;
        characters.clear();
      } else if (d.type === 'clear') characters.clear();
      else if (d.type === 'show') characters.set(d.character, by);
      else if (d.type === 'hide') characters.delete(d.character);
      else if (d.type === 'play' && isLoopingPlay(d)) audio.set(d.channel, by);
      else if (d.type === 'stop') audio.delete(d.channel);
    }
    for (const m of node.mutations) variables.set(m.name, by);
    snapshot = applyNode(snapshot, node, initial);
  }
  const stage = snapshot;
  const values = stage?.variables ?? initial;
  return {
    background: stage?.background ? { name: stage.background, value: stage.background, from: background } : null,
    characters: byName(new Map(Object.entries(stage?.characters ?? {}).map(([name, value]) => [name, { name, value, from: characters.get(name) ?? null }]))),
    // A one-shot play leaves nothing in force; only what the snapshot still plays is listed.
    audio: byName(new Map(Object.entries(stage?.channels ?? {}).map(([name, { file }]) => [name, { name, value: file, from: audio.get(name) ?? null }]))),
    variables: byName(new Map(Object.entries(values).map(([name, value]) => [name, { name, value, from: variables.get(name) ?? null }]))),
  };
}
