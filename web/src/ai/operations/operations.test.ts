import { describe, expect, it } from 'vitest';
import { StoryContextIndex } from '../context/storyIndex';
import type { BuiltSource } from '../budget/snapshot';
import { cardStarting, SCENES, STORY, stateFrom } from '../testing/documents';
import { askOperation } from './ask';
import { readCardRecords } from './cardsAnswer';
import { draftCardsOperation } from './draftCards';
import { operationForMode } from './operationForMode';
import { rewriteOperation } from './rewrite';
import type { AiScope, ParseContext } from './types';

const scope = (over: Partial<AiScope>): AiScope => ({ kind: 'cards', cardId: null, cardIds: [], instruction: 'Go on.', ...over });
const keyOf = (fn: () => unknown) => {
  try {
    fn();
  } catch (error) {
    return (error as Error).message;
  }
  return null;
};
const built = (sources: ReturnType<typeof askOperation.resolveDefaults>): BuiltSource[] => sources.map((source) => ({ source, text: source.build() }));

describe('the cards answer format', () => {
  it.each([
    ['a reply in one fenced block, prose before the first item ignored', '```markdown\nHere you go:\n* One\n  more of one\n* Two\n```', ['One\nmore of one', 'Two']],
    ['a continuation indented by one space ends the record and is dropped', '* One\n dropped line\n  not continued\n* Two', ['One', 'Two']],
    ['empty lines inside a record, trailing ones removed', '* One\n\n  after a gap\n\n\n* Two\r\n  cr lf', ['One\n\nafter a gap', 'Two\ncr lf']],
    ['blank records dropped', '*  \n* Real', ['Real']],
  ])('%s', (_name, answer, sources) => {
    const records = readCardRecords(answer);
    expect(records.map((r) => r.source)).toEqual(sources);
    expect(records.map((r) => r.key)).toEqual(sources.map((_, i) => `candidate-${i}`));
  });
});

describe('draft_cards', () => {
  const state = stateFrom(STORY);
  const context = (answer: string) => {
    const ctx: ParseContext = {
      scope: scope({}),
      settings: state.settings,
      boards: state.boards,
      destination: { boards: state.boards, boardIndex: 0, columnName: 'Scenes' },
    };
    return draftCardsOperation.parseResult(answer, ctx);
  };

  it('blocks a card whose story id exists', () => {
    const proposal = context('* Again ::#story ::#id/intro ::#from/platform');
    if (proposal.kind !== 'cards') throw new Error('cards expected');
    expect(proposal.candidates.map((c) => [c.idCollision, c.blocked])).toEqual([['intro', true]]);
  });

  it('blocks both cards that use one new id, and lets a sound card through', () => {
    const proposal = context('* Left ::#story ::#id/fork ::#from/platform\n* Right ::#story ::#id/fork ::#from/platform');
    const fine = context('* Fine ::#story ::#id/end ::#from/platform');
    if (proposal.kind !== 'cards' || fine.kind !== 'cards') throw new Error('cards expected');
    expect(proposal.candidates.map((c) => [c.idCollision, c.blocked])).toEqual([
      ['fork', true],
      ['fork', true],
    ]);
    expect(fine.candidates[0]).toMatchObject({ idCollision: null, errors: [], blocked: false });
  });

  it('marks a card that would not be stored as written, and one claiming a link id', () => {
    const proposal = context('* Odd :: #x\n* Linked ::id:mk-abc');
    if (proposal.kind !== 'cards') throw new Error('cards expected');
    expect(proposal.candidates[0]!.errors).toContain('ai.feedback.notAsWritten');
    expect(proposal.candidates[1]!.errors).toContain('ai.feedback.linkIdClaimed');
  });

  it('answers ai.draft.noCandidates for a reply without records, and destinationGone without the column', () => {
    expect(keyOf(() => context('Sorry, no cards.'))).toBe('ai.draft.noCandidates');
    const ctx: ParseContext = { scope: scope({}), settings: state.settings, boards: state.boards, destination: { boards: state.boards, boardIndex: 0, columnName: 'Gone' } };
    expect(keyOf(() => draftCardsOperation.parseResult('* A', ctx))).toBe('ai.feedback.destinationGone');
  });

  it('writes the fallback syntax line when no syntax source is included', () => {
    const [system, user] = draftCardsOperation.buildMessages([], scope({ instruction: 'A storm.' }), state.settings);
    expect(system!.content.split('\n\n')[0]).toBe('You are drafting cards for a Tessmarch story document.');
    expect(system!.content).toContain('Presentation directives use the ::#vn/ namespace.');
    expect(user!.content).toBe('Beat:\nA storm.');
  });
});

describe('rewrite', () => {
  const state = stateFrom(SCENES);
  const ids = ['Arrival', 'Supper', 'Morning'].map((w) => cardStarting(state.boards, w).id);
  const ctx = (over: Partial<AiScope>, cardText?: string): ParseContext => ({
    scope: scope(over),
    settings: state.settings,
    boards: state.boards,
    cardText: cardText ?? null,
  });

  it('fails a reply of two rewrites for three cards', () => {
    const answer = JSON.stringify({ rewrites: ids.slice(0, 2).map((cardId) => ({ cardId, text: 'New.' })) });
    expect(keyOf(() => rewriteOperation.parseResult(answer, ctx({ cardIds: ids })))).toBe('ai.feedback.rewriteSelection');
  });

  it('reads a fenced reply of every target in target order', () => {
    const answer = '```json\n' + JSON.stringify({ rewrites: [...ids].reverse().map((cardId) => ({ cardId, text: ` ${cardId} new ` })) }) + '\n```';
    expect(rewriteOperation.parseResult(answer, ctx({ cardIds: ids }))).toEqual({
      kind: 'texts',
      rewrites: ids.map((cardId) => ({ cardId, replacement: `${cardId} new` })),
    });
  });

  it.each([
    ['a repeated card', (a: string, b: string) => [a, a, b]],
    ['a card outside the selection', (a: string, b: string) => [a, b, 'elsewhere']],
  ])('fails %s', (_name, pick) => {
    const chosen = pick(ids[0]!, ids[1]!);
    const answer = JSON.stringify({ rewrites: chosen.map((cardId) => ({ cardId, text: 'x' })) });
    expect(keyOf(() => rewriteOperation.parseResult(answer, ctx({ cardIds: ids })))).toBe('ai.feedback.rewriteSelection');
  });

  it('fails a selection rewrite that starts with the whole sentence before the selection', () => {
    const text = 'Mara reaches the gate at dusk. The guard waves her through. She finds the inn.';
    const over = { cardId: ids[0]!, selection: 'The guard waves her through.' };
    expect(keyOf(() => rewriteOperation.parseResult('Mara reaches the gate at dusk. A guard nods.', ctx(over, text)))).toBe(
      'ai.feedback.rewriteRepeatsContext',
    );
    expect(rewriteOperation.parseResult('  A guard nods.  ', ctx(over, text))).toEqual({ kind: 'text', replacement: 'A guard nods.' });
  });

  it('sends several targets as one JSON array without white space', () => {
    const index = new StoryContextIndex(state.boards, 0, state.settings);
    const s = scope({ cardIds: ids, instruction: 'Tighten.' });
    const [, user] = rewriteOperation.buildMessages(built(rewriteOperation.resolveDefaults(s, index, state.settings)), s, state.settings);
    expect(user!.content).toContain(`Instruction: Tighten.\n\nTargets:\n[{"cardId":"${ids[0]}","text":"Arrival\\nMara`);
  });
});

describe('ask', () => {
  it('sends one "Cards in scope" source for nine cards and one source per card for eight', () => {
    const cards = Array.from({ length: 9 }, (_, i) => `* Card ${i}\n  text ${i}`).join('\n');
    const state = stateFrom(`# B\n\n## C\n\n${cards}\n`);
    const index = new StoryContextIndex(state.boards, 0, state.settings);
    const ids = state.boards[0]!.columns[0]!.items.map((c) => c.id);
    const nine = askOperation.resolveDefaults(scope({ kind: 'board', cardIds: ids }), index, state.settings);
    expect(nine.filter((s) => s.kind === 'card').map((s) => s.label)).toEqual(['Cards in scope']);
    const eight = askOperation.resolveDefaults(scope({ kind: 'board', cardIds: ids.slice(0, 8) }), index, state.settings);
    expect(eight.filter((s) => s.id.startsWith('card:'))).toHaveLength(8);
  });

  it('answers read-only', () => {
    const state = stateFrom(SCENES);
    expect(askOperation.parseResult('  It rains.\n', { scope: scope({}), settings: state.settings, boards: state.boards })).toEqual({
      kind: 'answer',
      text: 'It rains.',
    });
  });
});

describe('operationForMode', () => {
  it.each([
    ['cards', 'draft_cards'],
    ['rewrite', 'rewrite'],
    ['edit', 'edit_cards'],
    ['answer', 'ask'],
  ])('serves %s with %s', (mode, id) => {
    expect(operationForMode(mode).id).toBe(id);
  });

  it('throws for any other mode, naming it in JSON', () => {
    expect(() => operationForMode('poem')).toThrow('Unknown AI output mode: "poem"');
  });
});
