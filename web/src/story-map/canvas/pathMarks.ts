// The linear view's story path as the canvas marks it: each card's step numbers, the options the
// last branch offers, and the connections those options and the path's steps run along.
import type { ShownPath } from '../reader/storyPathStore';
import { choiceKey } from '../reader/storyPath';
import type { MapEdge } from './edges';
import type { NodePathMark } from './mapNodes';
import { optionPort } from './ports';

/** One way on from the branch the path stopped at, as the linear view would record it. */
export interface PathOption {
  visitKey: string;
  choiceKey: string;
  sourceCard: string;
  targetCard: string;
  /** The option's port on a choice card. */
  port?: string;
}

export interface PathMarks {
  /** Card id → the numbers of its steps on the path. */
  positions: ReadonlyMap<string, readonly number[]>;
  /** Cards an option of the last branch leads to. */
  next: ReadonlySet<string>;
  options: readonly PathOption[];
  /** "source\ntarget" of every step taken along the path. */
  steps: ReadonlySet<string>;
}

export const NO_MARKS: PathMarks = { positions: new Map(), next: new Set(), options: [], steps: new Set() };

const pairKey = (source: string, target: string) => `${source}\n${target}`;

export function pathMarks(shown: ShownPath | null): PathMarks {
  if (!shown || shown.path.steps.length === 0) return NO_MARKS;
  const { path, doc } = shown;
  const positions = new Map<string, number[]>();
  path.steps.forEach((step, i) => {
    const list = positions.get(step.cardId);
    if (list) list.push(i + 1);
    else positions.set(step.cardId, [i + 1]);
  });
  const options: PathOption[] = [];
  const last = path.steps[path.steps.length - 1]!;
  if (path.status === 'branch') {
    const cardOf = new Map(doc.nodes.map((n) => [n.id, n.source.cardId]));
    const node = doc.nodes.find((n) => n.id === last.nodeId);
    last.choices.forEach((choice, i) => {
      const targetCard = cardOf.get(choice.target);
      if (!targetCard) return;
      const option: PathOption = { visitKey: last.visitKey, choiceKey: choiceKey(choice, i), sourceCard: last.cardId, targetCard };
      const index = node?.type === 'choice' ? node.choices.indexOf(choice) : -1;
      if (index >= 0) option.port = optionPort(index);
      options.push(option);
    });
  }
  return {
    positions,
    next: new Set(options.map((o) => o.targetCard)),
    options,
    steps: new Set(path.transitions.map((t) => pairKey(t.source, t.target))),
  };
}

/** The step numbers as a badge shows them: the first few, then an ellipsis. */
export function badgeText(positions: readonly number[], shown = 3): string {
  const head = positions.slice(0, shown).join(', ');
  return positions.length > shown ? `${head}, …` : head;
}

/** Card id → how its node is marked, for the cards on the path or next to it. */
export function nodeMarks(marks: PathMarks): Map<string, NodePathMark> {
  const out = new Map<string, NodePathMark>();
  for (const [card, steps] of marks.positions) out.set(card, { steps: steps.join(', '), badge: badgeText(steps), next: marks.next.has(card) });
  for (const card of marks.next) if (!out.has(card)) out.set(card, { steps: null, badge: null, next: true });
  return out;
}

export interface EdgeMarks {
  /** Edge id → the option choosing it continues the path with. */
  options: ReadonlyMap<string, PathOption>;
  /** Edges the path runs along. */
  onPath: ReadonlySet<string>;
}

export const NO_EDGE_MARKS: EdgeMarks = { options: new Map(), onPath: new Set() };

/** Which drawn connections carry the path's steps and its next options. */
export function edgeMarks(marks: PathMarks, edges: readonly MapEdge[]): EdgeMarks {
  if (marks === NO_MARKS) return NO_EDGE_MARKS;
  const onPath = new Set<string>();
  for (const edge of edges) if (marks.steps.has(pairKey(edge.source, edge.target))) onPath.add(edge.id);
  const options = new Map<string, PathOption>();
  for (const option of marks.options) {
    const candidates = edges.filter((e) => e.source === option.sourceCard && e.target === option.targetCard && !options.has(e.id));
    // Two options of one choice may lead to the same card; the option's own port tells them apart.
    const edge = candidates.find((e) => option.port !== undefined && e.sourcePort === option.port) ?? candidates[0];
    if (edge) options.set(edge.id, option);
  }
  return { options, onPath };
}
