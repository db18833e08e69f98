import { describe, expect, it } from 'vitest';
import { analyzeNarrative, type StoryEdge } from '../../story';
import type { StoryMapLayout } from '../model/types';
import { STORY_MESSAGES as M } from './messages';
import { storyCommandPendingIds } from './pending';
import { board, card, cardIn, column, run, stateOf } from './testState';
import type { StoryCommand, StoryEngineState } from './types';

const choiceStory = () =>
  stateOf([
    board('b1', 'Tale', [
      column('c1', 'Act', [
        card('Q', 'Which door?', ['story', 'id/q', 'type/choice', 'choice/"k1"/"red"/"Red door"/custom', 'choice/"k2"/"blue"/"Blue door"/custom', 'map/caption/choice/"red"/"k1"/"Warm"']),
        card('R', 'Red room', ['story', 'id/red', 'story/flow/explicit']),
        card('B', 'Blue room', ['story', 'id/blue', 'story/flow/explicit']),
        card('G', 'Green room', ['story', 'id/green', 'story/flow/explicit']),
      ]),
    ]),
  ]);

const edgesOf = (state: StoryEngineState): StoryEdge[] => analyzeNarrative(state.boards, 0, state.settings, { scope: 'map' }).edges;
const outcomes = (state: StoryEngineState, id: string) => cardIn(state, id).tags.filter((t) => t.startsWith('choice/'));

describe('moving connections', () => {
  it('moves a choice outcome to another destination in place, with its caption, text and key', () => {
    const state = choiceStory();
    const edge = edgesOf(state).find((e) => e.outcomeId === 'k1')!;
    const result = run(state, { type: 'editConnection', edge, destination: { id: 'G' } });
    expect(outcomes(result.state, 'Q')).toEqual(['choice/"k1"/"green"/"Red door"/custom', 'choice/"k2"/"blue"/"Blue door"/custom']);
    expect(cardIn(result.state, 'Q').tags).toContain('map/caption/choice/"green"/"k1"/"Warm"');
    expect(cardIn(result.state, 'Q').tags.join(' ')).not.toContain('"red"/"k1"');
  });

  it('swaps two options of one choice and refuses edges of different cards', () => {
    const state = choiceStory();
    const [a, b] = edgesOf(state).filter((e) => e.kind === 'choice');
    const result = run(state, { type: 'swapChoiceOutcomes', edge: a!, other: b! });
    expect(outcomes(result.state, 'Q')).toEqual(['choice/"k2"/"blue"/"Blue door"/custom', 'choice/"k1"/"red"/"Red door"/custom']);
    expect(() => run(state, { type: 'swapChoiceOutcomes', edge: a!, other: { ...b!, source: 'R' } })).toThrow(M.swapNeedsChoice);
  });

  it('refuses an edge that no longer exists', () => {
    const state = choiceStory();
    const edge: StoryEdge = { id: 'x', source: 'R', target: 'B', label: '', kind: 'from', removable: true };
    expect(() => run(state, { type: 'editConnection', edge, destination: { id: 'G' } })).toThrow(M.edgeChanged);
  });

  it('moves a plain connection to a new source', () => {
    const state = stateOf([
      board('b1', 'Tale', [column('c1', 'Act', [card('A', 'Alpha', ['story', 'id/a']), card('B', 'Bravo', ['story', 'id/b', 'from/a', 'story/flow/explicit']), card('C', 'Charlie', ['story', 'id/c', 'story/flow/explicit'])])]),
    ]);
    const edge = edgesOf(state).find((e) => e.source === 'A' && e.target === 'B')!;
    const result = run(state, { type: 'editConnection', edge, sourceId: 'C' });
    expect(cardIn(result.state, 'B').tags.filter((t) => t.startsWith('from/'))).toEqual(['from/"c"']);
  });

  it.each<[string, string, string | null]>([
    ['  Through   the  red door ', 'map/caption/choice/"red"/"k1"/"Through the red door"', null],
    ['', '', null],
  ])('captions the red door edge with %j', (text, expected) => {
    const state = choiceStory();
    const edge = edgesOf(state).find((e) => e.outcomeId === 'k1')!;
    const captions = cardIn(run(state, { type: 'setEdgeCaption', edge, text }).state, 'Q').tags.filter((t) => t.startsWith('map/caption/'));
    expect(captions).toEqual(expected === '' ? [] : [expected]);
  });
});

describe('play fields', () => {
  it.each<[string, StoryCommand, string[] | string]>([
    ['replaces the condition', { type: 'setTag', ids: ['R'], field: 'condition', tag: 'vn/if/"coins > 2"' }, ['vn/if/"coins > 2"']],
    ['clears a channel', { type: 'setTag', ids: ['R'], field: 'audio', key: 'music' }, []],
    ['refuses a tag of another field', { type: 'setTag', ids: ['R'], field: 'background', tag: 'vn/if/"coins > 2"' }, M.settingField],
    ['refuses a tag that is no play tag', { type: 'setTag', ids: ['R'], field: 'condition', tag: 'story' }, M.invalidSetting],
  ])('%s', (_, command, expected) => {
    const state = stateOf([
      board('b1', 'Tale', [column('c1', 'Act', [card('R', 'Room', ['story', 'id/r', 'vn/if/"coins > 1"', 'vn/play/music/theme.ogg'])])]),
    ]);
    if (typeof expected === 'string') return expect(() => run(state, command)).toThrow(expected);
    const tags = cardIn(run(state, command).state, 'R').tags.filter((t) => t.startsWith('vn/'));
    const kept = command.type === 'setTag' && command.field === 'condition' ? ['vn/play/music/theme.ogg'] : ['vn/if/"coins > 1"'];
    expect(tags).toEqual([...kept, ...expected]);
  });
});

describe('pending moves', () => {
  const layout = {
    nodes: { card1: { parentId: 'col2' }, col1: { parentId: 'b' }, col2: { parentId: 'b' }, b: { parentId: null } },
    identity: { card1: { parentId: 'col1' }, col1: { parentId: 'b' }, col2: { parentId: 'b' }, b: { parentId: null } },
  } as unknown as Pick<StoryMapLayout, 'nodes' | 'identity'>;
  it.each<[string, StoryCommand, string[]]>([
    ['a scene after a moved card', { type: 'addScene', text: 'x', afterId: 'card1' }, ['card1']],
    ['a scene in a column', { type: 'addScene', text: 'x', parentId: 'col2' }, []],
    ['an outcome to a card that is not on the layout', { type: 'addOutcome', id: 'col1', text: 'x', destination: { id: 'ghost' } }, ['ghost']],
    ['a connection', { type: 'connect', id: 'card1', targetId: 'col1' }, []],
    ['a batch', { type: 'batch', commands: [{ type: 'pattern', parentId: 'card1' }] }, ['card1']],
  ])('%s', (_, command, expected) => {
    expect(storyCommandPendingIds(command, layout)).toEqual(expected);
  });
});
