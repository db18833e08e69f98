import { describe, expect, it } from 'vitest';
import { analyzeNarrative } from '../../story';
import { STORY_MESSAGES as M } from './messages';
import { board, card, cardIn, column, fourScenes, run, stateOf } from './testState';
import type { StoryCommand, StoryEngineState } from './types';

const idOf = (state: StoryEngineState, cardId: string) =>
  cardIn(state, cardId).tags.find((t) => t.startsWith('id/'))!.slice(3);
const edgesOf = (state: StoryEngineState) => {
  const { graph } = analyzeNarrative(state.boards, 0, {}, { scope: 'play' });
  const byNode = new Map(graph.nodes.map((n) => [n.nodeId, n.cardId]));
  const out: string[] = [];
  for (const n of graph.nodes) {
    for (const from of n.fromNodeIds) out.push(`${byNode.get(from)}>${n.cardId}`);
    for (const o of n.outcomes ?? []) out.push(`${n.cardId}>${byNode.get(o.target)}`);
  }
  return out.sort();
};

describe('connecting cards', () => {
  it('writes out the reading order of both ends when A is connected to C over B and D', () => {
    const result = run(fourScenes(), { type: 'connect', id: 'A', targetId: 'C' });
    const s = result.state;
    for (const id of ['A', 'C']) {
      const c = cardIn(s, id);
      expect(c.tags).toEqual(expect.arrayContaining(['story', 'type/scene', 'story/flow/explicit']));
      expect(c.play).toBe(true);
    }
    const [a, b, c] = ['A', 'B', 'C'].map((id) => idOf(s, id));
    expect(a).toMatch(/^scene_[0-9a-f]{8}$/);
    expect(cardIn(s, 'B').tags).toContain(`from/"${a}"`);
    expect(cardIn(s, 'D').tags).toContain(`from/"${c}"`);
    expect(cardIn(s, 'C').tags.filter((t) => t.startsWith('from/'))).toEqual([`from/"${b}"`, `from/"${a}"`]);
    // Moving the cards on the board no longer changes the flow.
    const shuffled = { ...s, boards: [{ ...s.boards[0]!, columns: [{ ...s.boards[0]!.columns[0]!, items: [...s.boards[0]!.columns[0]!.items].reverse() }] }] };
    expect(edgesOf(shuffled)).toEqual(['A>B', 'A>C', 'B>C', 'C>D']);
    expect(result.state).not.toBe(fourScenes());
  });

  it('retargets every reference to the implicit id on a card’s first id', () => {
    const tags = [
      'map/caption/from/"__cB"/""/"Onward"',
      'from/"__cB"',
      'cherry-pick/"__cB"',
      'choice/"k1"/"__cB"/"Go"/custom',
      'vn/while/"__cB"/"count < 3"',
    ];
    const state = stateOf([board('b1', 'Tale', [column('c1', 'Act', [card('X', 'Other', ['story', 'id/x', ...tags]), card('B', 'Bee', ['story'])])])]);
    const result = run(state, { type: 'setStart', id: 'B', value: true });
    const id = idOf(result.state, 'B');
    expect(id).toMatch(/^scene_[0-9a-f]{8}$/);
    const written = cardIn(result.state, 'X').tags;
    expect(written.join(' ')).not.toContain('__cB');
    expect(written.slice(2).sort()).toEqual([
      `map/caption/from/"${id}"/""/"Onward"`,
      `from/"${id}"`,
      `cherry-pick/"${id}"`,
      `choice/"k1"/"${id}"/"Go"/custom`,
      `vn/while/"${id}"/"count < 3"`,
    ].sort());
  });

  it.each<[string, StoryCommand, string]>([
    ['a card to itself', { type: 'connect', id: 'A', targetId: 'A' }, M.selfLoop],
    ['back against the flow', { type: 'connect', id: 'B', targetId: 'A' }, M.cycle],
    ['a missing card', { type: 'connect', id: 'A', targetId: 'nope' }, M.cardMissing],
  ])('refuses to connect %s and leaves no trace', (_, command, message) => {
    const state = fourScenes();
    const before = JSON.stringify(state);
    expect(() => run(state, command)).toThrow(message);
    expect(JSON.stringify(state)).toBe(before);
  });

  it('refuses to connect from an ending, but creates a connected card from it as a scene', () => {
    const state = stateOf([board('b1', 'Tale', [column('c1', 'Act', [card('A', 'Start', ['story']), card('E', 'Fin', ['story', 'type/ending'])])])]);
    expect(() => run(state, { type: 'connect', id: 'E', targetId: 'A' })).toThrow(M.endingSource);
    const result = run(state, { type: 'createConnected', sourceId: 'E', text: 'Epilogue' });
    const created = result.createdIds[0]!;
    expect(cardIn(result.state, 'E').tags).toContain('type/scene');
    expect(cardIn(result.state, 'E').tags).not.toContain('type/ending');
    expect(cardIn(result.state, created).tags).toContain(`from/"${idOf(result.state, 'E')}"`);
    expect(result.state.boards[0]!.columns[0]!.items.map((c) => c.id)).toEqual(['A', 'E', created]);
    expect(result.selectedId).toBe(created);
  });

  it('turns a card with two continuations into a choice with outcomes in continuation order', () => {
    const state = stateOf([
      board('b1', 'Tale', [
        column('c1', 'Act', [
          card('H', 'Hub', ['story', 'id/hub']),
          card('L', 'Left way', ['story', 'id/left', 'from/hub']),
          card('R', 'Right way', ['story', 'id/right', 'from/hub']),
        ]),
      ]),
    ]);
    const result = run(state, { type: 'setType', id: 'H', value: 'choice' });
    const outcomes = cardIn(result.state, 'H').tags.filter((t) => t.startsWith('choice/'));
    expect(outcomes).toHaveLength(2);
    expect(outcomes[0]).toMatch(/^choice\/"[0-9a-f]{8}"\/"left"\/"Left way"\/title$/);
    expect(outcomes[1]).toMatch(/^choice\/"[0-9a-f]{8}"\/"right"\/"Right way"\/title$/);
    for (const id of ['L', 'R']) {
      expect(cardIn(result.state, id).tags).not.toContain('from/hub');
      expect(cardIn(result.state, id).tags).toContain('story/flow/explicit');
    }
  });
});

describe('the frame', () => {
  const commands: [StoryCommand, boolean][] = [
    [{ type: 'setRoute', ids: ['A'], value: 'side' }, true],
    [{ type: 'setType', id: 'A', value: 'standard' }, false],
    [{ type: 'setType', id: 'A', value: 'scene' }, true],
  ];
  it.each(commands)('switches play mode on for %o: %s', (command, switched) => {
    const result = run(stateOf(fourScenes().boards, false), command);
    expect(result.state.settings.playMode.enabled).toBe(switched);
    expect(result.actions.at(-1)!.type === 'UPDATE_SETTINGS').toBe(switched);
  });

  it.each([
    ['read-only', { readOnly: true }],
    ['in conflict', { fileConflict: { kind: 'external-change' } }],
  ])('refuses every command on a %s document', (_, patch) => {
    expect(() => run({ ...fourScenes(), ...patch }, { type: 'setPlay', ids: ['A'], value: false })).toThrow(M.notEditable);
  });

  it('refuses to edit a card of an included document', () => {
    const state = fourScenes();
    const included = { ...state.boards[0]!, sourceDocumentPath: '/stories/other.md' } as (typeof state.boards)[0];
    expect(() => run({ ...state, boards: [included] }, { type: 'setPlay', ids: ['A'], value: false })).toThrow(M.includedCard);
  });
});

describe('story start', () => {
  it('takes the start from every other card of the document but leaves included boards alone', () => {
    const own = board('b1', 'Tale', [column('c1', 'Act', [card('A', 'One', ['story', 'story/start']), card('B', 'Two', ['story', 'type/start'])])]);
    const other = {
      ...board('b2', 'Shared', [column('c2', 'Act', [card('Z', 'Elsewhere', ['story', 'story/start'])])]),
      sourceDocumentPath: '/stories/shared.md',
    };
    const result = run(stateOf([own, other]), { type: 'setStart', id: 'B', value: true });
    expect(cardIn(result.state, 'A').tags).not.toContain('story/start');
    expect(cardIn(result.state, 'B').tags).toEqual(expect.arrayContaining(['type/scene', 'story/start']));
    expect(cardIn(result.state, 'B').tags).not.toContain('type/start');
    expect(cardIn(result.state, 'Z').tags).toContain('story/start');
  });
});

describe('the library', () => {
  const library = () =>
    stateOf([
      board('b1', 'Tale', [column('c1', 'Act', [card('A', 'One', ['story'])]), column('r', 'Cast', [card('M', 'Mara', ['vn/character/mara/Mara'])])], {
        refColumnName: 'Cast',
      }),
    ]);

  it.each<[string, string, string | null]>([
    ['a new display name', 'vn/character/mara/"Mara Vell"', null],
    ['a new id', 'vn/character/vell/Mara', M.definitionIdentity],
    ['something that is no definition', 'story', M.invalidDefinition],
  ])('updates a definition to %s', (_, tag, message) => {
    const command: StoryCommand = { type: 'updateDefinition', id: 'M', previousTag: 'vn/character/mara/Mara', tag };
    if (message) expect(() => run(library(), command)).toThrow(message);
    else expect(cardIn(run(library(), command).state, 'M').tags).toEqual([tag]);
  });

  it.each<[string, boolean]>([
    ['theme.mp3', true],
    ['Door Knock.OGG', true],
    ['a|b.mp3', false],
    ['notes.txt', false],
    ['quote".wav', false],
  ])('adds the audio file %s to the reference column: %s', (file, ok) => {
    const command: StoryCommand = { type: 'addLibraryAudio', file };
    if (!ok) return expect(() => run(library(), command)).toThrow(M.unsupportedAudio);
    const result = run(library(), command);
    const items = result.state.boards[0]!.columns[1]!.items;
    expect(items.at(-1)).toMatchObject({ id: result.createdIds[0], text: `![[${file}]]`, tags: [] });
  });

  it('declares into a new "Story library" column when the board has none, and refuses a second of a name', () => {
    const state = stateOf([board('b1', 'Tale', [column('c1', 'Act', [card('A', 'One', ['story'])]), column('x', 'Story library', [])])]);
    const result = run(state, { type: 'declare', text: 'Ava', tags: ['vn/character/ava/Ava'] });
    const b = result.state.boards[0]!;
    expect(b.settings.refColumnName).toBe('Story library 2');
    expect(b.columns.find((c) => c.name === 'Story library 2')!.items.map((c) => c.text)).toEqual(['Ava']);
    expect(() => run(result.state, { type: 'declare', text: 'Ava again', tags: ['vn/character/ava/Ava'] })).toThrow(M.definitionExists);
    expect(() => run(state, { type: 'declare', text: 'Bad', tags: ['story'] })).toThrow(M.invalidDeclaration);
  });

  it('declares an image known only from its file name, and refuses it once it is declared', () => {
    const state = stateOf([board('b1', 'Tale', [column('c1', 'Act', [card('A', 'One\n\n![[bg_forest.png]]', ['story'])])])]);
    const tags = ['vn/asset/bg/bg_forest/"bg_forest.png"'];
    const result = run(state, { type: 'declare', text: 'Forest', tags });
    expect(cardIn(result.state, result.createdIds[0]!).tags).toEqual(tags);
    expect(() => run(result.state, { type: 'declare', text: 'Forest again', tags })).toThrow(M.definitionExists);
  });
});

describe('outcomes and patterns', () => {
  it('writes the branching example with its texts and the outcome keys "truth" and "lie"', () => {
    const state = stateOf([board('b1', 'Tale', [column('c1', 'Act', [])])]);
    const result = run(state, { type: 'pattern' });
    const items = result.state.boards[0]!.columns[0]!.items;
    expect(items.map((c) => c.text)).toEqual([
      'Opening', 'The encounter', 'What do you tell Mara?', 'Mara hears the truth.', 'Mara hears the lie.', 'The paths meet again.', 'The end.',
    ]);
    expect(items[0]!.tags).toContain('story/start');
    expect(items[2]!.tags).toContain('type/choice');
    expect(items[6]!.tags).toContain('type/ending');
    const truth = idOf(result.state, items[3]!.id);
    const lie = idOf(result.state, items[4]!.id);
    expect(items[2]!.tags.filter((t) => t.startsWith('choice/'))).toEqual([
      `choice/"truth"/"${truth}"/"Tell the truth"/custom`,
      `choice/"lie"/"${lie}"/"Lie"/custom`,
    ]);
    expect(result.selectedId).toBe(items[0]!.id);
    expect(edgesOf(result.state)).toHaveLength(7);
  });

  it('removes an outcome together with its display branch name and its choice caption', () => {
    const tags = ['story', 'id/q', 'type/choice', 'choice/"k1"/"a"/"Yes"', 'choice/"k2"/"b"/"No"', 'gitgraph/branch/"k1"/"yes-path"', 'map/caption/choice/"a"/"k1"/"Say yes"'];
    const state = stateOf([board('b1', 'Tale', [column('c1', 'Act', [card('Q', 'Ask', tags), card('Y', 'Yes', ['story', 'id/a']), card('N', 'No', ['story', 'id/b'])])])]);
    const result = run(state, { type: 'removeOutcome', id: 'Q', key: 'k1' });
    expect(cardIn(result.state, 'Q').tags).toEqual(['story', 'id/q', 'type/choice', 'choice/"k2"/"b"/"No"', 'story/flow/explicit']);
    expect(() => run(state, { type: 'removeOutcome', id: 'Q', key: 'zz' })).toThrow(M.outcomeChanged);
  });
});
