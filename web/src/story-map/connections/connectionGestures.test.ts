import { beforeAll, describe, expect, it } from 'vitest';
import { initTranslations } from '../../i18n';
import { analyzeNarrative, type StoryEdge } from '../../story';
import { board, card, cardIn, column, fourScenes, run, stateOf } from '../commands/testState';
import type { StoryEngineState } from '../commands';
import { portDrop, reconnectDrop, type GestureContext, type GestureOutcome, type ReconnectDrop } from './connectionGestures';
import { captionTooltip, shortCaption } from './edgeCaption';

beforeAll(() => {
  initTranslations('en');
});

const ready: GestureContext = { editable: true, analysisPending: false };
const checking: GestureContext = { editable: true, analysisPending: true };
const locked: GestureContext = { editable: false, analysisPending: false };
const at = { x: 400, y: 120 };
const out = (card: string) => ({ card, port: 'out' });

describe('a drag from a port', () => {
  it.each<[string, { card: string; port: string } | null, number, GestureContext, GestureOutcome]>([
    ['onto another card connects', { card: 'C', port: 'in' }, 200, ready, { kind: 'command', command: { type: 'connect', id: 'A', targetId: 'C' } }],
    ['onto the other card itself connects', { card: 'C', port: '' }, 200, ready, { kind: 'command', command: { type: 'connect', id: 'A', targetId: 'C' } }],
    ['onto the card it starts from does nothing', { card: 'A', port: '' }, 200, ready, { kind: 'ignore' }],
    ['onto a card while the analysis is outstanding is ignored', { card: 'C', port: 'in' }, 200, checking, { kind: 'ignore' }],
    ['onto a card of a read-only document is ignored', { card: 'C', port: 'in' }, 200, locked, { kind: 'ignore' }],
    ['20 pixels onto empty canvas is ignored', null, 20, ready, { kind: 'ignore' }],
    ['28 pixels onto empty canvas asks for a connected card', null, 28, ready, { kind: 'create', sourceId: 'A', point: at }],
    ['30 pixels onto empty canvas asks for a connected card', null, 30, ready, { kind: 'create', sourceId: 'A', point: at }],
    ['onto empty canvas still asks while the analysis is outstanding', null, 30, checking, { kind: 'create', sourceId: 'A', point: at }],
    ['onto empty canvas of a read-only document is ignored', null, 30, locked, { kind: 'ignore' }],
  ])('%s', (_, to, moved, ctx, expected) => {
    expect(portDrop(out('A'), to, moved, at, ctx)).toEqual(expected);
  });

  it('connects the two cards in the document through the engine', () => {
    const outcome = portDrop(out('A'), { card: 'C', port: 'in' }, 200, at, ready);
    if (outcome.kind !== 'command') throw new Error('expected a command');
    const result = run(fourScenes(), outcome.command);
    const edges = analyzeNarrative(result.state.boards, 0, result.state.settings, { scope: 'map' }).edges;
    expect(edges.some((e) => e.source === 'A' && e.target === 'C')).toBe(true);
  });
});

const choiceStory = () =>
  stateOf([
    board('b1', 'Tale', [
      column('c1', 'Act', [
        card('Q', 'Which door?', ['story', 'id/q', 'type/choice', 'choice/"k1"/"red"/"Red door"/custom', 'choice/"k2"/"blue"/"Blue door"/custom']),
        card('P', 'Which path?', ['story', 'id/p', 'type/choice', 'choice/"p1"/"green"/"Left"/custom', 'story/flow/explicit']),
        card('R', 'Red room', ['story', 'id/red', 'story/flow/explicit']),
        card('B', 'Blue room', ['story', 'id/blue', 'story/flow/explicit']),
        card('G', 'Green room', ['story', 'id/green', 'story/flow/explicit']),
      ]),
    ]),
  ]);

const edgesOf = (state: StoryEngineState): StoryEdge[] => analyzeNarrative(state.boards, 0, state.settings, { scope: 'map' }).edges;

function dropOf(state: StoryEngineState, outcome: string, patch: Partial<ReconnectDrop>): ReconnectDrop {
  const edges = edgesOf(state);
  const edge = edges.find((e) => e.outcomeId === outcome)!;
  const ports: Record<string, string> = { k1: 'Q:option-0', k2: 'Q:option-1', p1: 'P:option-0' };
  return {
    edge,
    end: 'target',
    to: null,
    moved: 200,
    sourcePort: ports[outcome]!.split(':')[1]!,
    edgeAtPort: (cardId, port) => edges.find((e) => ports[e.outcomeId ?? ''] === `${cardId}:${port}`) ?? null,
    ...patch,
  };
}

describe("moving a connection's end", () => {
  it.each<[string, string, Partial<ReconnectDrop>, GestureContext, string]>([
    ['a target end onto another card moves the destination', 'k1', { end: 'target', to: { card: 'G', port: 'in' } }, ready, 'editConnection:destination'],
    ['a source end onto another card moves the source', 'k1', { end: 'source', to: { card: 'R', port: '' } }, ready, 'editConnection:source'],
    ['a choice end onto another option of its card swaps them', 'k1', { end: 'source', to: { card: 'Q', port: 'option-1' } }, ready, 'swapChoiceOutcomes'],
    ['a choice end back onto its own port does nothing', 'k1', { end: 'source', to: { card: 'Q', port: 'option-0' } }, ready, 'ignore'],
    ['a target end back onto its own card does nothing', 'k1', { end: 'target', to: { card: 'R', port: 'in' } }, ready, 'ignore'],
    ['an end onto an option another choice owns is refused', 'k1', { end: 'source', to: { card: 'P', port: 'option-0' } }, ready, 'notice'],
    ['an end dropped 30 pixels onto empty canvas disconnects', 'k1', { to: null, moved: 30 }, ready, 'disconnect'],
    ['an end dropped 20 pixels onto empty canvas is ignored', 'k1', { to: null, moved: 20 }, ready, 'ignore'],
    ['an end dropped on empty canvas by touch is ignored', 'k1', { to: null, moved: 300 }, { ...ready, touch: true }, 'ignore'],
    ['any move while the analysis is outstanding is ignored', 'k1', { end: 'target', to: { card: 'G', port: 'in' } }, checking, 'ignore'],
    ['any move in a read-only document is ignored', 'k1', { to: null, moved: 300 }, locked, 'ignore'],
  ])('%s', (_, outcome, patch, ctx, expected) => {
    const result = reconnectDrop(dropOf(choiceStory(), outcome, patch), ctx);
    const kind =
      result.kind !== 'command'
        ? result.kind
        : result.command.type === 'editConnection'
          ? `editConnection:${result.command.sourceId !== undefined ? 'source' : 'destination'}`
          : result.command.type;
    expect(kind).toBe(expected);
  });

  it('tells why an owned option port is refused', () => {
    const result = reconnectDrop(dropOf(choiceStory(), 'k1', { end: 'source', to: { card: 'P', port: 'option-0' } }), ready);
    expect(result).toEqual({
      kind: 'notice',
      message: 'This port already owns another choice. Drop on the card itself to move the connection without replacing that choice.',
    });
  });

  it.each<[string, Partial<ReconnectDrop>, (state: StoryEngineState) => void]>([
    ['moves the red door to the green room', { end: 'target', to: { card: 'G', port: 'in' } }, (s) => expect(cardIn(s, 'Q').tags).toContain('choice/"k1"/"green"/"Red door"/custom')],
    ['swaps the two doors', { end: 'source', to: { card: 'Q', port: 'option-1' } }, (s) => expect(cardIn(s, 'Q').tags.filter((t) => t.startsWith('choice/'))[0]).toContain('"k2"')],
    ['removes the red door', { to: null, moved: 40 }, (s) => expect(cardIn(s, 'Q').tags.join(' ')).not.toContain('"red"')],
  ])('through the engine %s', (_, patch, check) => {
    const state = choiceStory();
    const result = reconnectDrop(dropOf(state, 'k1', patch), ready);
    if (result.kind !== 'command') throw new Error('expected a command');
    check(run(state, result.command).state);
  });

  it('removes a loop through its own tag', () => {
    const state = stateOf([
      board('b1', 'Tale', [column('c1', 'Act', [card('A', 'Alpha', ['story', 'id/a']), card('B', 'Bravo', ['story', 'id/b', 'vn/while/"a"/"count < 3"'])])]),
    ]);
    const edge = edgesOf(state).find((e) => e.kind === 'loop');
    if (!edge) return expect.fail('the story has no loop edge');
    const result = reconnectDrop({ edge, end: 'target', to: null, moved: 40, sourcePort: 'out', edgeAtPort: () => null }, ready);
    if (result.kind !== 'command') throw new Error('expected a command');
    expect(edgesOf(run(state, result.command).state).some((e) => e.kind === 'loop')).toBe(false);
  });
});

describe('captions on the map', () => {
  it.each([
    ['Through the red door', 'Through the red door'],
    ['a'.repeat(32), 'a'.repeat(32)],
    ['a'.repeat(33), `${'a'.repeat(31)}…`],
    ['😀'.repeat(40), `${'😀'.repeat(31)}…`],
  ])('draws %j as %j', (text, shown) => {
    expect(shortCaption(text)).toBe(shown);
  });

  it('shows the automatic caption beside a custom one', () => {
    expect(captionTooltip('Warm', 'Red door', 'Warm')).toBe('Warm\nRed door');
    expect(captionTooltip('Red door')).toBe('Red door');
  });
});
