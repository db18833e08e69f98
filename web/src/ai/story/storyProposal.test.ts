import { describe, expect, it } from 'vitest';
import { analyzeNarrative } from '../../story';
import { storyDocumentReducer } from '../../story-map/commands';
import { board, card, cardIn, column, fourScenes, stateOf } from '../../story-map/commands/testState';
import type { StoryEngineState } from '../../story-map/commands';
import { buildStoryMessages, computeStoryChange, parseStoryProposal, storyErrorText, type StoryTask } from '.';

const continueTask: StoryTask = { intent: 'continue', anchorId: 'A', cardIds: ['A'], parentId: 'A' };
const bridgeTask: StoryTask = { intent: 'bridge', anchorId: 'A', targetId: 'C', cardIds: ['A', 'C'], parentId: 'A' };
const branchTask: StoryTask = { intent: 'branch', anchorId: 'A', cardIds: ['A'], parentId: 'A' };
const repairTask: StoryTask = { intent: 'repair', anchorId: 'A', cardIds: ['A', 'B'], parentId: 'A' };

const scene = (key: string, type = 'scene', text = `Scene ${key}.`) => ({ key, text, type });
const json = (value: unknown) => JSON.stringify(value);

function reason(answer: string, task: StoryTask): string {
  try {
    parseStoryProposal(answer, task);
    return 'valid';
  } catch (error) {
    return (error as Error).message;
  }
}

describe('reading a story proposal', () => {
  it.each([
    ['a scene keyed "anchor"', continueTask, { scenes: [scene('anchor')], connections: [{ from: 'anchor', to: 'anchor' }] }, 'ai.structural.invalidStructure'],
    ['a connection leaving an ending', continueTask, { scenes: [scene('s1', 'ending'), scene('s2')], connections: [{ from: 'anchor', to: 's1' }, { from: 's1', to: 's2' }] }, 'ai.structural.invalidStructure'],
    ['a bridge with two connections from anchor', bridgeTask, { scenes: [scene('s1'), scene('s2')], connections: [{ from: 'anchor', to: 's1' }, { from: 'anchor', to: 's2' }, { from: 's1', to: 'target' }, { from: 's2', to: 'target' }] }, 'ai.structural.invalidStructure'],
    ['a bridge whose target is never reached', bridgeTask, { scenes: [scene('s1')], connections: [{ from: 'anchor', to: 's1' }] }, 'ai.structural.disconnected'],
    ['a scene nothing leads to', continueTask, { scenes: [scene('s1'), scene('s2')], connections: [{ from: 'anchor', to: 's1' }] }, 'ai.structural.disconnected'],
    ['a cycle between new scenes', continueTask, { scenes: [scene('s1'), scene('s2')], connections: [{ from: 'anchor', to: 's1' }, { from: 's1', to: 's2' }, { from: 's2', to: 's1' }] }, 'ai.structural.cycle'],
    ['"target" without a target', continueTask, { scenes: [scene('s1')], connections: [{ from: 'anchor', to: 's1' }, { from: 's1', to: 'target' }] }, 'ai.structural.outsideScope'],
    ['a card id as destination', continueTask, { scenes: [scene('s1')], connections: [{ from: 'anchor', to: 's1' }, { from: 's1', to: 'B' }] }, 'ai.structural.outsideScope'],
    ['an unknown scene type', continueTask, { scenes: [scene('s1', 'epilogue')], connections: [{ from: 'anchor', to: 's1' }] }, 'ai.structural.invalidSceneType'],
    ['a choice with an unlabelled option', continueTask, { scenes: [scene('s1', 'choice'), scene('s2'), scene('s3')], connections: [{ from: 'anchor', to: 's1' }, { from: 's1', to: 's2', label: 'Go' }, { from: 's1', to: 's3' }] }, 'ai.structural.choiceLabels'],
    ['a plain scene with two ways out', continueTask, { scenes: [scene('s1'), scene('s2'), scene('s3')], connections: [{ from: 'anchor', to: 's1' }, { from: 's1', to: 's2' }, { from: 's1', to: 's3' }] }, 'ai.structural.choiceLabels'],
    ['a branch without any choice', branchTask, { scenes: [scene('s1')], connections: [{ from: 'anchor', to: 's1' }] }, 'ai.structural.choiceLabels'],
    ['nine scenes', continueTask, { scenes: Array.from({ length: 9 }, (_, i) => scene(`s${i}`)), connections: [] }, 'ai.structural.invalidStructure'],
    ['the same connection twice', continueTask, { scenes: [scene('s1')], connections: [{ from: 'anchor', to: 's1' }, { from: 'anchor', to: 's1' }] }, 'ai.structural.invalidStructure'],
    ['a blank scene text', continueTask, { scenes: [scene('s1', 'scene', '  ')], connections: [{ from: 'anchor', to: 's1' }] }, 'ai.structural.invalidStructure'],
    ['a fenced continuation', continueTask, '```json\n' + json({ scenes: [scene('s1')], connections: [{ from: 'anchor', to: 's1' }] }) + '\n```', 'valid'],
    ['a branch through a choice scene back to the target', { ...branchTask, targetId: 'C' }, { scenes: [scene('s1', 'choice'), scene('s2'), scene('s3')], connections: [{ from: 'anchor', to: 's1' }, { from: 's1', to: 's2', label: 'Left' }, { from: 's1', to: 's3', label: 'Right' }, { from: 's2', to: 'target' }, { from: 's3', to: 'target' }] }, 'valid'],
    ['a repair of a card outside the selection', repairTask, { edits: [{ cardId: 'Z', remove: [], add: ['story/start'], rationale: 'start' }] }, 'ai.structural.outsideScope'],
    ['a repair naming one card twice', repairTask, { edits: [{ cardId: 'A', remove: [], add: ['story/start'], rationale: 'x' }, { cardId: 'A', remove: [], add: ['type/scene'], rationale: 'y' }] }, 'ai.structural.invalidStructure'],
    ['a repair without edits', repairTask, { edits: [] }, 'ai.structural.invalidStructure'],
    ['an array instead of an object', continueTask, '[1]', 'ai.structural.invalidStructure'],
    ['prose instead of JSON', continueTask, 'Here is my idea: a storm.', 'ai.structural.invalidStructure'],
    ['an answer over 100,000 characters', continueTask, ' '.repeat(100_001) + '{}', 'ai.structural.invalidStructure'],
  ])('%s', (_name, task, answer, expected) => {
    expect(reason(typeof answer === 'string' ? answer : json(answer), task)).toBe(expected);
  });

  it('reads scenes without a type as plain scenes and keeps the labels', () => {
    const proposal = parseStoryProposal(json({ scenes: [{ key: 's1', text: 'Rain.' }], connections: [{ from: 'anchor', to: 's1', label: 'Wait' }] }), continueTask);
    expect(proposal).toEqual({ kind: 'creation', scenes: [{ key: 's1', text: 'Rain.', type: 'scene' }], connections: [{ from: 'anchor', to: 's1', label: 'Wait' }] });
  });
});

const edgesOf = (state: StoryEngineState) =>
  analyzeNarrative(state.boards, 0, {}, { scope: 'map' }).edges.filter((e) => e.kind !== 'loop').map((e) => `${e.source}>${e.target}${e.outcomeId ? `:${e.label}` : ''}`).sort();

function change(state: StoryEngineState, task: StoryTask, answer: unknown) {
  return computeStoryChange(state, task, parseStoryProposal(json(answer), task), storyDocumentReducer);
}

function failure(run: () => unknown): string {
  try {
    run();
    return 'computed';
  } catch (error) {
    return (error as Error).message;
  }
}

describe('computing the change of a proposal', () => {
  it('continues a scene with two new scenes in sequence and leaves the document itself alone', () => {
    const state = fourScenes();
    const result = change(state, { ...continueTask, anchorId: 'D', parentId: 'D' }, {
      scenes: [scene('s1', 'scene', 'The storm breaks.'), scene('s2', 'ending', 'Silence.')],
      connections: [{ from: 'anchor', to: 's1' }, { from: 's1', to: 's2' }],
    });
    expect(result.createdIds).toHaveLength(2);
    const [first, second] = result.createdIds as [string, string];
    expect(cardIn(result.state, first).text).toBe('The storm breaks.');
    expect(edgesOf(result.state)).toEqual(expect.arrayContaining([`D>${first}`, `${first}>${second}`]));
    expect(result.connections.map((c) => `${c.from}>${c.to}`)).toEqual(expect.arrayContaining([`D>${first}`, `${first}>${second}`]));
    expect(result.changes.map((c) => c.cardId)).toEqual(expect.arrayContaining([first, second]));
    expect(result.actions.length).toBeGreaterThan(0);
    expect(state).toEqual(fourScenes());
  });

  it('turns a plain anchor with a continuation into a choice for a branch and reports it', () => {
    const result = change(fourScenes(), branchTask, {
      scenes: [scene('s1', 'scene', 'Stay.'), scene('s2', 'scene', 'Leave.')],
      connections: [{ from: 'anchor', to: 's1', label: 'Stay' }, { from: 'anchor', to: 's2', label: 'Leave' }],
    });
    expect(result.convertedToChoices).toEqual(['A']);
    const labels = result.connections.filter((c) => c.from === 'A').map((c) => c.label).sort();
    expect(labels).toEqual(expect.arrayContaining(['Leave', 'Stay']));
  });

  it('refuses a branch from an anchor that loops', () => {
    const state = stateOf([
      board('b1', 'Tale', [column('c1', 'Act', [card('A', 'Top', ['story', 'id/top', 'vn/var/n/0', 'vn/while/top/n < 3']), card('B', 'Next', ['story'])])]),
    ]);
    const task = { ...branchTask };
    expect(failure(() => change(state, task, { scenes: [scene('s1', 'scene', 'One.'), scene('s2', 'scene', 'Two.')], connections: [{ from: 'anchor', to: 's1', label: 'One' }, { from: 'anchor', to: 's2', label: 'Two' }] }))).toBe('ai.structural.automaticRouting');
  });

  it('replaces the direct link of a bridge by the new transition', () => {
    const state = stateOf([
      board('b1', 'Tale', [column('c1', 'Act', [card('A', 'Alpha', ['story', 'id/alpha', 'story/start']), card('C', 'Charlie', ['story', 'id/charlie', 'from/alpha', 'type/ending'])])]),
    ]);
    const result = change(state, bridgeTask, {
      scenes: [scene('s1', 'scene', 'Between.')],
      connections: [{ from: 'anchor', to: 's1' }, { from: 's1', to: 'target' }],
    });
    const mid = result.createdIds[0]!;
    expect(edgesOf(result.state)).toEqual([`${mid}>C`, `A>${mid}`].sort());
    expect(result.removedConnections.map((c) => `${c.from}>${c.to}`)).toEqual(['A>C']);
    expect(result.convertedToChoices).toEqual([]);
  });

  it('retargets the outcome of a choice that led straight to the target, keeping its wording', () => {
    const state = stateOf([
      board('b1', 'Tale', [column('c1', 'Act', [
        card('A', 'Which way?', ['story', 'id/alpha', 'story/start', 'type/choice', 'choice/k1/charlie/"Go on"', 'choice/k2/delta/"Turn back"']),
        card('C', 'Charlie', ['story', 'id/charlie', 'type/ending']),
        card('D', 'Delta', ['story', 'id/delta', 'type/ending']),
      ])]),
    ]);
    const result = change(state, bridgeTask, {
      scenes: [scene('s1', 'scene', 'On the road.')],
      connections: [{ from: 'anchor', to: 's1' }, { from: 's1', to: 'target' }],
    });
    const mid = result.createdIds[0]!;
    expect(edgesOf(result.state)).toEqual(expect.arrayContaining([`A>${mid}:Go on`, `A>D:Turn back`, `${mid}>C`]));
    expect(edgesOf(result.state)).not.toContain('A>C:Go on');
  });

  it.each([
    ['a tag inside scene prose', { scenes: [scene('s1', 'scene', 'Rain falls. #weather')], connections: [{ from: 'anchor', to: 's1' }] }, 'ai.structural.proseOnly'],
    ['an importance mark in scene prose', { scenes: [scene('s1', 'scene', 'Run now !!!')], connections: [{ from: 'anchor', to: 's1' }] }, 'ai.structural.proseOnly'],
  ])('refuses %s', (_name, answer, expected) => {
    expect(failure(() => change(fourScenes(), { ...continueTask, anchorId: 'D', parentId: 'D' }, answer))).toBe(expected);
  });

  it.each([
    ['a read-only document', (s: StoryEngineState) => ({ ...s, readOnly: true }), 'ai.feedback.notEditable'],
    ['an anchor that is gone', (s: StoryEngineState) => ({ ...s, boards: [{ ...s.boards[0]!, columns: [{ ...s.boards[0]!.columns[0]!, items: s.boards[0]!.columns[0]!.items.slice(1) }, ...s.boards[0]!.columns.slice(1)] }] }), 'ai.structural.outsideScope'],
    ['an anchor on an included board', (s: StoryEngineState) => ({ ...s, boards: [{ ...s.boards[0]!, sourceDocumentPath: '/other.md' } as never] }), 'ai.feedback.foreignDocument'],
  ])('refuses a proposal for %s', (_name, alter, expected) => {
    const answer = { scenes: [scene('s1', 'scene', 'Next.')], connections: [{ from: 'anchor', to: 's1' }] };
    expect(failure(() => change(alter(fourScenes()), continueTask, answer))).toBe(expected);
  });
});

describe('repairing tags', () => {
  const broken = () =>
    stateOf([board('b1', 'Tale', [column('c1', 'Act', [card('A', 'Alpha', ['story', 'id/alpha', 'story/start']), card('B', 'Bravo', ['story', 'id/bravo', 'from/ghost'])])])]);
  const edit = (remove: string[], add: string[]) => ({ edits: [{ cardId: 'B', remove, add, rationale: 'fix the predecessor' }] });

  it('fixes a predecessor that names no scene, as one tag edit', () => {
    const state = broken();
    const result = change(state, repairTask, edit(['from/ghost'], ['from/alpha']));
    expect(cardIn(result.state, 'B').tags).toEqual(['story', 'id/bravo', 'from/alpha']);
    expect(result.actions.map((a) => a.type)).toEqual(['EDIT_ITEM']);
    expect(result.beforeHealth.issues.some((i) => i.cardId === 'B')).toBe(true);
    expect(result.changes).toHaveLength(1);
  });

  it.each([
    ['removing a tag the card lacks', edit(['from/nobody'], ['from/alpha']), 'ai.structural.staleTag'],
    ['changing a tag that carries no structure', edit(['from/ghost'], ['from/alpha', 'mood']), 'ai.structural.repairTag'],
    ['adding an unknown type', edit([], ['type/cutscene']), 'ai.structural.repairTag'],
    ['an edit that fixes nothing', edit([], ['type/scene']), 'ai.structural.noRepair'],
  ])('refuses %s', (_name, answer, expected) => {
    expect(failure(() => change(broken(), repairTask, answer))).toBe(expected);
  });
});

describe('the text of a failure', () => {
  const t = (key: string) => `<${key}>`;
  it.each([
    [new Error('ai.structural.cycle'), '<ai.structural.cycle>'],
    [new Error('ai.structural.healthBlocked: unknown-type: cutscene'), '<ai.structural.healthBlocked>: unknown-type: cutscene'],
    [new Error('That card is gone.'), 'That card is gone.'],
  ])('%s', (error, expected) => {
    expect(storyErrorText(t, error)).toBe(expected);
  });
});

describe('the messages of a story request', () => {
  const source = (label: string, kind: 'card' | 'style', text: string) => ({ source: { id: label, label, kind, required: true, build: () => text }, text });

  it('names the endpoints, keeps the style guide in the system message only, and ends it with a line break without one', () => {
    const sources = [source('Card: Alpha', 'card', '[card:A] Tale › Act\nAlpha'), source('Style guide', 'style', 'Short sentences.')];
    const [system, user] = buildStoryMessages(bridgeTask, 'Make it tense.', sources, 'Short sentences.');
    expect(system!.content).toContain('"connections":[{"from":"anchor","to":"s1"},{"from":"s1","to":"target"}]');
    expect(system!.content.endsWith("Follow the author's instruction.\nStory style:\nShort sentences.")).toBe(true);
    expect(user!.content).toBe('Intent: bridge\nanchor = [card:A]\ntarget = [card:C]\nInstruction: Make it tense.\n\nCard: Alpha:\n[card:A] Tale › Act\nAlpha');
    const [plain, repair] = buildStoryMessages(repairTask, 'Fix it.', [], '');
    expect(plain!.content.endsWith("Follow the author's instruction.\n")).toBe(true);
    expect(repair!.content.startsWith('Intent: repair\nAllowed repair cards: A, B\nInstruction: Fix it.')).toBe(true);
  });
});
