import fc from 'fast-check';
import { describe, expect, it } from 'vitest';
import { parseEditPlan } from '../editPlans/parsePlan';
import { cardStarting, SCENES, stateFrom } from '../testing/documents';
import { askOperation } from './ask';
import { readCardRecords } from './cardsAnswer';
import { draftCardsOperation } from './draftCards';
import { parseRewriteJson } from './rewriteJson';
import { rewriteOperation } from './rewrite';
import type { AiScope, ParseContext } from './types';

const state = stateFrom(SCENES);
const targets = ['Arrival', 'Supper', 'Morning'].map((w) => cardStarting(state.boards, w).id);
const scope = (over: Partial<AiScope>): AiScope => ({ kind: 'cards', cardId: null, cardIds: [], instruction: 'x', ...over });
const ctx = (over: Partial<AiScope> = {}, cardText: string | null = null): ParseContext => ({
  scope: scope(over),
  settings: state.settings,
  boards: state.boards,
  destination: { boards: state.boards, boardIndex: 0, columnName: 'Draft' },
  cardText,
});

const validPlan = JSON.stringify({ summary: 's', steps: [{ op: 'tag', card: targets[0], add: ['a'] }, { op: 'delete', card: targets[1] }] });
const validRewrites = JSON.stringify({ rewrites: targets.map((cardId) => ({ cardId, text: 'New prose.' })) });
const validCards = '* One\n  body\n* Two ::#tag';

const nested = (depth: number, open: string, close: string) => `${open.repeat(depth)}${close.repeat(depth)}`;
const hostile = fc.oneof(
  fc.constantFrom(validPlan, validRewrites, validCards).chain((s) => fc.nat(s.length).map((n) => s.slice(0, n))),
  fc.constantFrom(validPlan, validRewrites, validCards).map((s) => '```json\n' + s + '\n```'),
  fc.constantFrom(validPlan, validRewrites, validCards).map((s) => `Sure! ${s} Anything else?`),
  fc.constant('x'.repeat(100_001)),
  fc.constant(`{"steps":${nested(5000, '[', ']')}}`),
  fc.constant(`{"rewrites":${nested(5000, '{"a":', '}').replace(/}$/, '')}`),
  fc.constant(nested(20000, '[', ']')),
  fc.constantFrom(
    '{"steps":"no"}', '{"steps":[1,null,"x",{"op":5},{"op":"move","card":3}]}', '{"rewrites":[{"cardId":1,"text":2}]}',
    '{"rewrites":{}}', 'null', '[]', '{"summary":7,"assumptions":"a","questions":[1],"steps":[]}', '}{',
  ),
  fc.string({ maxLength: 200 }),
  fc.json({ maxDepth: 4 }),
);

const keyOf = (fn: () => unknown): string | null => {
  try {
    fn();
    return null;
  } catch (error) {
    return error instanceof Error ? error.message : 'not an error';
  }
};

const PROSE = ['ai.feedback.proseOnly', 'ai.feedback.cardRequired', 'ai.feedback.commentedLine'];

describe('hostile answers', () => {
  it('give every parser only its listed keys', () => {
    fc.assert(
      fc.property(hostile, (answer) => {
        const plan = keyOf(() => parseEditPlan(answer));
        if (plan !== null) expect(['ai.edit.invalidPlan', 'ai.edit.tooManySteps']).toContain(plan);
        else for (const step of parseEditPlan(answer).steps) if (step.op === 'unknown') expect(['ai.edit.errors.badStep', 'ai.edit.errors.unknownOp']).toContain(step.error);
        const json = keyOf(() => parseRewriteJson(answer, targets));
        if (json !== null) expect(json).toBe('ai.feedback.rewriteSelection');
        const multi = keyOf(() => rewriteOperation.parseResult(answer, ctx({ cardIds: targets })));
        if (multi !== null) expect(['ai.feedback.rewriteSelection', 'ai.feedback.destinationGone', ...PROSE]).toContain(multi);
        const single = keyOf(() => rewriteOperation.parseResult(answer, ctx({ cardId: targets[0]!, selection: 'The guard' }, 'Mara at the gate at dusk. The guard waves.')));
        if (single !== null) expect(single).toBe('ai.feedback.rewriteRepeatsContext');
        expect(() => readCardRecords(answer)).not.toThrow();
        const draft = keyOf(() => draftCardsOperation.parseResult(answer, ctx()));
        if (draft !== null) expect(draft).toBe('ai.draft.noCandidates');
        expect(keyOf(() => askOperation.parseResult(answer, ctx()))).toBeNull();
      }),
      { numRuns: 200 },
    );
  });
});
