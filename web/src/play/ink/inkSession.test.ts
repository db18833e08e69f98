import { describe, expect, it } from 'vitest';
import { analyzeNarrative, type PlayDocument } from '../../story';
import { initialVariables, nextSteps } from '../../story/runtime';
import { board, card, column } from '../../story/testBoards';
import { enterNode, nodeMapOf } from '../playerState';
import { followInkEdit, type RunningInk } from './inkFollow';
import { startInkSession } from './inkResume';
import type { InkSession } from './inkSession';

type Card = ReturnType<typeof card>;
const docOf = (...cards: Card[]): PlayDocument =>
  analyzeNarrative([board('b', 'Tale', [column('c', 'Act', cards)])], 0, { playMode: { namespace: 'vn' } }, { documentPath: '/d/t.md' }).doc;

async function running(doc: PlayDocument): Promise<RunningInk> {
  const started = await startInkSession(doc);
  expect(started.outcome.errors).toEqual([]);
  return { session: started.session!, doc, knotNames: started.knotNames };
}

function pickByText(session: InkSession, text: string) {
  const choice = session.state.choices.find((c) => c.text === text);
  if (!choice) throw new Error(`no choice ${text}: ${session.state.choices.map((c) => c.text).join(', ')}`);
  session.choose(choice.index);
}

/** The nodes the runtime rules visit and their variables, choosing menus by text. */
function rulesPath(doc: PlayDocument, picks: string[]) {
  const nodes = nodeMapOf(doc);
  const initial = initialVariables(doc);
  const declared = Object.keys(doc.variables);
  const queue = [...picks];
  let snapshot = enterNode(null, nodes.get(doc.story.entryNodeId!)!, initial, nodes, doc.warnings);
  const out: [string, Record<string, unknown>][] = [];
  for (let guard = 0; guard < 50; guard++) {
    out.push([snapshot.nodeId, Object.fromEntries(declared.sort().map((k) => [k, snapshot.variables[k]]))]);
    const node = nodes.get(snapshot.nodeId)!;
    const steps = nextSteps(node, snapshot.variables, nodes);
    const menu = node.type === 'choice' && steps.some((s) => s.kind === 'menu');
    const pick = menu ? queue.shift() : undefined;
    const step = menu ? steps.find((s) => s.text === pick) : steps[0];
    if (!step) break;
    snapshot = enterNode(snapshot, nodes.get(step.target)!, initial, nodes, doc.warnings);
  }
  return out;
}

function inkPath(session: InkSession, picks: string[]) {
  const queue = [...picks];
  const out: [string, Record<string, unknown>][] = [];
  for (let guard = 0; guard < 50; guard++) {
    const step = session.currentStep()!;
    out.push([step.nodeId ?? '', step.snapshot.variables]);
    if (session.state.choices.length) pickByText(session, queue.shift()!);
    else if (session.canAdvance) session.advance();
    else break;
  }
  return out;
}

const start = ['story', 'story/start'];
const parity: [string, Card[], string[]][] = [
  [
    'guards',
    [
      card('k0', 'Shop', [...start, 'id/shop', 'type/choice', 'choice/a/buy/Buy', 'choice/b/leave/Leave', 'vn/var/gold/5']),
      card('k1', 'Bought', ['story', 'id/buy', 'vn/if/gold >= 10', 'type/ending']),
      card('k2', 'Left', ['story', 'id/leave', 'type/ending']),
    ],
    ['Leave'],
  ],
  [
    'loops',
    [
      card('k0', 'Round [n]', [...start, 'id/a', 'vn/var/n/0', 'vn/set/"n += 1"']),
      card('k1', 'Again?', ['story', 'id/b', 'vn/while/a/n < 3']),
      card('k2', 'Out', ['story', 'id/c', 'type/ending']),
    ],
    [],
  ],
  [
    'pass-through',
    [
      card('k0', 'One', [...start, 'id/a']),
      card('k1', '', ['story', 'id/empty']),
      card('k2', 'Two', ['story', 'id/b', 'type/ending']),
    ],
    [],
  ],
  [
    'menus',
    [
      card('k0', 'Where?', [...start, 'id/m', 'type/choice', 'choice/a/x/North', 'choice/b/y/South', 'vn/var/seen/false']),
      card('k1', 'Cold', ['story', 'id/x', 'type/ending']),
      card('k2', 'Warm', ['story', 'id/y', 'vn/set/"seen = true"']),
      card('k3', 'Home', ['story', 'id/z', 'type/ending']),
    ],
    ['South'],
  ],
  [
    'mutations and automatic branches',
    [
      card('k0', 'Start', [...start, 'id/s', 'vn/var/score/5', 'vn/set/"score /= 2"', 'vn/set/"score *= 4"']),
      card('k1', 'High', ['story', 'id/hi', 'from/s', 'vn/if/score > 9', 'type/ending']),
      card('k2', 'Low', ['story', 'id/lo', 'from/s', 'type/ending']),
    ],
    [],
  ],
];

describe('the ink engine and the runtime rules', () => {
  it.each(parity)('visit the same nodes with the same variables: %s', async (_name, cards, picks) => {
    const doc = docOf(...cards);
    const { session } = await running(doc);
    expect(inkPath(session, picks)).toEqual(rulesPath(doc, picks));
  });
});

describe('an ink session', () => {
  it('halts at a beat with only a comment and passes an empty beat', async () => {
    const { session } = await running(
      docOf(card('k0', 'One', [...start, 'id/a']), card('k1', '', ['story', 'id/empty']), card('k2', '', ['story', 'id/noted'], { comment: 'why?' }), card('k3', 'Two', ['story', 'id/b', 'type/ending'])),
    );
    session.advance();
    expect(session.currentStep()).toMatchObject({ nodeId: 'noted', content: [], passedNodeIds: ['empty'] });
    session.advance();
    expect(session.currentStep()?.nodeId).toBe('b');
    expect(session.state.ended).toBe(true);
  });

  it('completes a pending step before choosing', async () => {
    const { session } = await running(
      docOf(card('k0', 'One', [...start, 'id/a']), card('k1', 'Pick', ['story', 'id/m', 'type/choice', 'choice/a/x/X']), card('k2', 'Done', ['story', 'id/x', 'type/ending'])),
    );
    expect(session.state.choices).toEqual([]);
    session.choose(0);
    expect(session.steps.map((s) => s.nodeId)).toEqual(['a', 'm', 'x']);
    expect(session.actions[2]).toEqual({ kind: 'choice', index: 0, choices: ['X'] });
  });

  it('steps back and forth over the recorded steps and stages them', async () => {
    const { session } = await running(
      docOf(card('k0', 'One', [...start, 'id/a', 'vn/scene/bg_a', 'vn/play/sound/ding.ogg']), card('k1', 'Two', ['story', 'id/b', 'vn/show/ava/happy', 'type/ending'])),
    );
    expect(session.currentStep()!.oneShots.map((d) => d.file)).toEqual(['ding.ogg']);
    session.advance();
    expect(session.currentStep()!.snapshot).toMatchObject({ background: 'bg_a', characters: { ava: { expression: 'happy', position: 'center' } } });
    session.stepBack();
    expect([session.index, session.canStepForward, session.canStepBack]).toEqual([0, true, false]);
    session.stepForward();
    expect(session.state.ended).toBe(true);
  });

  it('restarts at a knot', async () => {
    const { session } = await running(docOf(card('k0', 'One', [...start, 'id/a']), card('k1', 'Two', ['story', 'id/b', 'type/ending'])));
    session.restartAtKnot('b');
    expect(session.steps.map((s) => s.nodeId)).toEqual(['b']);
    expect(session.startKnot).toBe('b');
  });
});

const branching = (labels: [string, string, string], extra: Partial<Record<'k0' | 'k1', string>> = {}) =>
  docOf(
    card('k0', extra.k0 ?? 'Hello', [...start, 'id/a', 'vn/var/n/0']),
    card('k1', extra.k1 ?? 'Pick', ['story', 'id/m', 'type/choice', `choice/a/x/${labels[0]}`, `choice/b/y/${labels[1]}`, `choice/c/z/${labels[2]}`]),
    card('k2', 'X', ['story', 'id/x', 'vn/set/"n = 1"', 'type/ending']),
    card('k3', 'Y', ['story', 'id/y', 'vn/set/"n = 2"']),
    card('k4', 'Y2', ['story', 'id/y2', 'type/ending']),
    card('k5', 'Z', ['story', 'id/z', 'type/ending']),
  );

async function playedTo(doc: PlayDocument, pick: string) {
  const run = await running(doc);
  run.session.advance();
  pickByText(run.session, pick);
  run.session.advance();
  return run;
}

describe('keeping the place across edits', () => {
  it.each([
    ['a changed wording keeps the exact step', branching(['Go', 'Stay', 'Run'], { k0: 'Hello there' }), 'current', ['a', 'm', 'y', 'y2']],
    ['reordered choices are picked by text', docOf(card('k0', 'Hello', [...start, 'id/a', 'vn/var/n/0']), card('k1', 'Pick', ['story', 'id/m', 'type/choice', 'choice/c/z/Run', 'choice/b/y/Stay', 'choice/a/x/Go']), card('k2', 'X', ['story', 'id/x', 'vn/set/"n = 1"', 'type/ending']), card('k3', 'Y', ['story', 'id/y', 'vn/set/"n = 2"']), card('k4', 'Y2', ['story', 'id/y2', 'type/ending']), card('k5', 'Z', ['story', 'id/z', 'type/ending'])), 'current', ['a', 'm', 'y', 'y2']],
    ['a renamed chosen choice is picked by index', branching(['Go', 'Wait', 'Run']), 'current', ['a', 'm', 'y', 'y2']],
    ['two renamed choices go back to the nearest earlier step', branching(['Leave', 'Wait', 'Run']), 'earlier', ['a', 'm']],
  ] as const)('%s', async (_name, edited, kind, nodes) => {
    const previous = await playedTo(branching(['Go', 'Stay', 'Run']), 'Stay');
    const outcome = await followInkEdit(previous, edited);
    expect(outcome.kind).toBe(kind);
    if (outcome.kind !== 'current' && outcome.kind !== 'earlier') return;
    const { session } = outcome.running;
    expect(session.steps.slice(0, session.index + 1).map((s) => s.nodeId)).toEqual(nodes);
    expect(outcome.notice).toBe(kind === 'earlier');
    if (kind === 'current') expect(session.currentStep()!.snapshot.variables).toEqual({ n: 2 });
  });

  it('offers a restart when the start card of a playthrough begun at a knot is gone', async () => {
    const previous = await running(branching(['Go', 'Stay', 'Run']));
    previous.session.restartAtKnot(previous.knotNames.m!);
    const withoutStart = docOf(card('k0', 'Hello', [...start, 'id/a', 'vn/var/n/0']), card('k2', 'X', ['story', 'id/x', 'type/ending']));
    const outcome = await followInkEdit(previous, withoutStart);
    expect(outcome.kind).toBe('restart');
  });

  it('keeps the old place when the edited story does not compile', async () => {
    const previous = await playedTo(branching(['Go', 'Stay', 'Run']), 'Go');
    const broken = branching(['Go', 'Stay', 'Run'], { k0: '```ink\n~ temp = \n```' });
    const outcome = await followInkEdit(previous, broken);
    expect(outcome.kind).toBe('compile-failed');
    expect(previous.session.currentStep()!.nodeId).toBe('x');
  });
});
