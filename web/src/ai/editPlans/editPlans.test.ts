import { describe, expect, it, vi } from 'vitest';
import { documentWindowReducer } from '../../document-state/reducer';
import { serializeBoardDocument } from '../../document';
import { applyEditPlan } from '../apply/applyProposal';
import { cardStarting, SCENES, STORY, stateFrom, TWO_BOARDS } from '../testing/documents';
import { isPlanApplicable } from './compileEditPlan';
import { parseEditPlan } from './parsePlan';
import { compileFor } from './planTesting';

const keyOf = (fn: () => unknown) => {
  try {
    fn();
  } catch (error) {
    return (error as Error).message;
  }
  return null;
};

describe('reading a plan', () => {
  it('reads a plan wrapped in prose from its first "{" to its last "}"', () => {
    const plan = parseEditPlan('Here is the plan: {"summary":"Do it.","assumptions":[" a ",""],"steps":[{"op":"delete","card":"[card:x]"}]} Hope it helps.');
    expect(plan).toEqual({ summary: 'Do it.', assumptions: ['a'], questions: [], steps: [{ op: 'delete', card: 'x' }] });
  });

  it.each([
    ['no JSON at all', 'I cannot help.', 'ai.edit.invalidPlan'],
    ['a closing brace before the opening one', '} {', 'ai.edit.invalidPlan'],
    ['no steps array', '{"summary":"x"}', 'ai.edit.invalidPlan'],
    ['401 steps', JSON.stringify({ steps: Array.from({ length: 401 }, () => ({ op: 'delete', card: 'a' })) }), 'ai.edit.tooManySteps'],
  ])('fails %s', (_name, answer, key) => {
    expect(keyOf(() => parseEditPlan(answer))).toBe(key);
  });

  it.each([
    [{ op: 'dup', card: 'a' }, 'ai.edit.errors.unknownOp'],
    [{ op: 'edit', card: 'a' }, 'ai.edit.errors.badStep'],
    [{ op: 'tag', card: 'a', add: [], remove: [] }, 'ai.edit.errors.badStep'],
    ['not an object', 'ai.edit.errors.badStep'],
  ])('keeps the unreadable step %j with %s', (step, key) => {
    expect(parseEditPlan(JSON.stringify({ steps: [step] })).steps[0]).toMatchObject({ op: 'unknown', error: key });
  });

  it('reads placements from the step, else from a placement object, and headings with digit levels', () => {
    const plan = parseEditPlan(
      JSON.stringify({
        steps: [
          { op: 'move', card: 'a', placement: { column: 'Ideas', position: 'start' } },
          { op: 'heading', card: 'a', position: 'start', level: '2', title: 'T' },
          { op: 'cue', card: 'a', type: '@bg', text: 'Rain' },
        ],
      }),
    );
    expect(plan.steps).toEqual([
      { op: 'move', card: 'a', placement: { kind: 'column', column: 'Ideas', board: null, position: 'start' } },
      { op: 'heading', card: 'a', level: 2, title: 'T' },
      { op: 'cue', card: 'a', type: 'BG', text: 'Rain', position: 'end' },
    ]);
  });
});

describe('compiling a plan', () => {
  const state = stateFrom(SCENES);
  const id = (words: string) => cardStarting(state.boards, words).id;

  it('blocks an unknown op and still compiles the other steps', () => {
    const plan = compileFor(state, [{ op: 'dup', card: id('Arrival') }, { op: 'tag', card: id('Arrival'), add: ['draft'] }]);
    expect(plan.steps.map((s) => [s.status, s.error])).toEqual([
      ['blocked', 'ai.edit.errors.unknownOp'],
      ['ok', null],
    ]);
    expect(isPlanApplicable(plan)).toBe(false);
    expect(isPlanApplicable(compileFor(state, [{ op: 'dup', card: id('Arrival') }, { op: 'tag', card: id('Arrival'), add: ['draft'] }], { excluded: [0] }))).toBe(true);
  });

  it('blocks editing supporting context and anchoring an insert after it', () => {
    const support = id('Loose idea');
    const plan = compileFor(
      state,
      [
        { op: 'edit', card: support, text: 'Loose idea\nA stranger.' },
        { op: 'insert', source: '* New card', after: support },
      ],
      { editable: [id('Arrival')] },
    );
    expect(plan.steps.map((s) => s.error)).toEqual(['ai.edit.errors.notEditable', 'ai.edit.errors.evidenceAnchor']);
  });

  it('lets a later move use the key of a new group, and treats a key never set as an unknown card', () => {
    const plan = compileFor(state, [
      { op: 'add_group', key: 'g1', title: 'Dawn', column: 'Draft', position: 'end' },
      { op: 'move', card: id('Morning'), group: 'g1' },
      { op: 'move', card: id('Arrival'), group: 'g2' },
    ]);
    expect(plan.steps.map((s) => s.error)).toEqual([null, null, 'ai.edit.errors.unknownCard']);
    const draft = plan.boards[0]!.columns[0]!.items;
    const group = draft.find((i) => i.text === 'Dawn')!;
    expect(draft.at(-1)).toMatchObject({ text: 'Morning\nRain on the roofs.', groupId: group.id });
  });

  it.each([
    ['a phrase starting mid-word', 'eaches the gate', 'ai.edit.errors.anchorMidWord'],
    ['a phrase that is not there', 'the castle', 'ai.edit.errors.splitAnchorNotFound'],
    ['a phrase found twice', 'the', 'ai.edit.errors.splitAnchorAmbiguous'],
  ])('blocks a split at %s', (_name, at, key) => {
    const plan = compileFor(state, [{ op: 'split', card: id('Arrival'), at: [at] }]);
    expect(plan.steps[0]!.error).toBe(key);
  });

  it('splits a card without changing a character and carries its line comment to the right part', () => {
    const plan = compileFor(state, [{ op: 'split', card: id('Night'), at: ['Footsteps'] }]);
    expect(plan.steps[0]!.error).toBeNull();
    expect(plan.steps[0]!.preview.parts).toEqual(['Night\nMara cannot sleep.', 'Footsteps in the hall.']);
    const items = plan.boards[0]!.columns[0]!.items;
    const night = items.find((i) => i.id === id('Night'))!;
    expect(night.lineComments).toEqual({ 1: 'check the date' });
    const part = items[items.indexOf(night) + 1]!;
    expect(part).toMatchObject({ text: 'Footsteps in the hall.', groupId: night.groupId });
    expect(part.lineComments).toBeUndefined();
  });

  it('combines two headings on one card and then blocks a split of that card', () => {
    const card = id('Arrival');
    const plan = compileFor(state, [
      { op: 'heading', card, before_text: 'She finds', level: 2, title: 'Inside' },
      { op: 'heading', card, position: 'start', level: 2, title: 'Outside' },
      { op: 'split', card, at: ['She finds'] },
    ]);
    expect(plan.steps.map((s) => s.error)).toEqual([null, null, 'ai.edit.errors.splitAndHeading']);
    expect(plan.boards[0]!.columns[0]!.items[0]!.text).toBe(
      '## Outside\nArrival\nMara reaches the gate at dusk. The guard waves her through.\n## Inside\nShe finds the inn.',
    );
  });

  it('adds a column asked to go after the archive just before the archive', () => {
    const plan = compileFor(state, [{ op: 'add_column', name: 'Later', after_column: 'Archive' }]);
    expect(plan.boards[0]!.columns.map((c) => c.name)).toEqual(['Draft', 'Ideas', 'Later', 'Archive']);
    expect(plan.steps[0]!.preview.to).toEqual({ board: 'Book', column: 'Later', relation: 'columnAfter', anchor: 'Ideas' });
  });

  it.each([
    [{ add: ['::#story'] }, 'ai.edit.errors.structuralTag'],
    [{ add: ['vn/bg/castle'] }, 'ai.edit.errors.structuralTag'],
    [{ add: ['bad tag'] }, 'ai.edit.errors.badTag'],
  ])('blocks the tag step %j', (change, key) => {
    expect(compileFor(state, [{ op: 'tag', card: id('Arrival'), ...change }]).steps[0]!.error).toBe(key);
  });

  it('gives noChange for adding a tag the card has and removing one it lacks', () => {
    const first = compileFor(state, [{ op: 'tag', card: id('Arrival'), add: ['wet'] }]);
    const reopened = stateFrom(serializeBoardDocument(first.boards, state.settings));
    const again = compileFor(reopened, [{ op: 'tag', card: cardStarting(reopened.boards, 'Arrival').id, add: ['wet'], remove: ['dry'] }]);
    expect(again.steps[0]!.error).toBe('ai.edit.errors.noChange');
  });

  it.each([
    [{ op: 'cue', type: 'BG', text: 'Dusk light', after_text: 'waves her through.' }, 'Arrival\nMara reaches the gate at dusk. The guard waves her through.\n@BG Dusk light\nShe finds the inn.'],
    [{ op: 'tk', after_text: 'the inn', text: 'name' }, 'Arrival\nMara reaches the gate at dusk. The guard waves her through.\nShe finds the inn @TK{name}.'],
  ])('places markers without rewriting prose: %j', (step, text) => {
    const plan = compileFor(state, [{ ...step, card: id('Arrival') }]);
    expect(plan.steps[0]!.error).toBeNull();
    expect(plan.boards[0]!.columns[0]!.items[0]!.text).toBe(text);
  });

  it.each([
    [{ op: 'cue', type: 'XX', text: 'x' }, 'ai.edit.errors.unknownCueType'],
    [{ op: 'tk', after_text: 'the inn', text: 'a{b}' }, 'ai.edit.errors.badCueText'],
    [{ op: 'add_board', name: 'Book', columns: ['A'] }, 'ai.edit.errors.nameTaken'],
    [{ op: 'add_board', name: 'Book!', columns: ['A'] }, 'ai.edit.errors.mediaFolderTaken'],
    [{ op: 'add_board', name: ' Sides', columns: ['A'] }, 'ai.edit.errors.name.surroundingSpace'],
    [{ op: 'add_board', name: 'New', columns: ['Archive'] }, 'ai.edit.errors.badStep'],
    [{ op: 'edit', text: 'Arrival ::#wet\nNew text.' }, 'ai.feedback.proseOnly'],
    [{ op: 'heading', position: 'start', level: 7, title: 'T' }, 'ai.edit.errors.headingLevel'],
    [{ op: 'move', after: 'CARD' }, 'ai.edit.errors.selfReference'],
  ])('blocks %j with %s', (step, key) => {
    const card = id('Arrival');
    const filled = JSON.parse(JSON.stringify(step).replace('"CARD"', JSON.stringify(card)));
    expect(compileFor(state, [{ card, ...filled }]).steps[0]!.error).toBe(key);
  });

  it('takes off a copied "Tags:" line of tags the card already has', () => {
    const tagged = stateFrom(SCENES.replace('* Morning', '* Morning ::#rain'));
    const card = cardStarting(tagged.boards, 'Morning');
    const plan = compileFor(tagged, [{ op: 'edit', card: card.id, text: 'Morning\nSun on the roofs.\nTags: ::#rain' }]);
    expect(plan.steps[0]!.preview.after).toBe('Morning\nSun on the roofs.');
  });

  it('blocks a split of a story card', () => {
    const story = stateFrom(STORY);
    expect(compileFor(story, [{ op: 'split', card: cardStarting(story.boards, 'Start').id, at: ['The train'] }]).steps[0]!.error).toBe(
      'ai.edit.errors.splitStoryNode',
    );
  });

  it('moves a card to another board by column and board name', () => {
    const two = stateFrom(TWO_BOARDS);
    const plan = compileFor(two, [{ op: 'move', card: cardStarting(two.boards, 'Middle').id, column: 'Beats', board: 'act two', position: 'start' }]);
    expect(plan.steps[0]!.error).toBeNull();
    expect(plan.boards[1]!.columns[0]!.items.map((i) => i.text.split('\n')[0])).toEqual(['Middle', 'Turn']);
  });
});

describe('applying a compiled plan', () => {
  it('dispatches one APPLY_MAP_ACTIONS that one undo takes back', () => {
    const state = stateFrom(SCENES);
    const id = (words: string) => cardStarting(state.boards, words).id;
    const plan = compileFor(state, [
      { op: 'add_group', key: 'g', title: 'Dawn', column: 'Draft', position: 'end' },
      { op: 'move', card: id('Morning'), group: 'g' },
      { op: 'tag', card: id('Supper'), add: ['food'] },
    ]);
    const dispatch = vi.fn();
    const next = applyEditPlan(plan, state, state.boards, state.settings, dispatch);
    expect(dispatch).toHaveBeenCalledTimes(1);
    expect(dispatch.mock.calls[0]![0]).toMatchObject({ type: 'APPLY_MAP_ACTIONS', expectedBoards: state.boards });
    const text = (s: typeof state) => serializeBoardDocument(s.boards, s.settings, s.fileOpen);
    expect(text(next)).toBe(serializeBoardDocument(plan.boards, state.settings, state.fileOpen));
    expect(text(documentWindowReducer(next, { type: 'UNDO' }))).toBe(text(state));
  });

  it('refuses a plan with blocked steps and a stale document', () => {
    const state = stateFrom(SCENES);
    const blocked = compileFor(state, [{ op: 'dup', card: 'x' }]);
    expect(keyOf(() => applyEditPlan(blocked, state, state.boards, state.settings, vi.fn()))).toBe('ai.feedback.invalidProposal');
    const fine = compileFor(state, [{ op: 'tag', card: cardStarting(state.boards, 'Supper').id, add: ['food'] }]);
    expect(keyOf(() => applyEditPlan(fine, state, [...state.boards], state.settings, vi.fn()))).toBe('ai.feedback.stale');
  });
});
