import fc from 'fast-check';
import { describe, expect, it, vi } from 'vitest';
import { serializeBoardDocument, type Board, type Card } from '../../document';
import { documentWindowReducer } from '../../document-state/reducer';
import type { DocumentWindowState } from '../../document-state/state';
import { applyEditPlan } from '../apply/applyProposal';
import { checkRoundTrip } from '../apply/roundTrip';
import { allCards, FIXTURES, stateFrom } from '../testing/documents';
import { isPlanApplicable } from './compileEditPlan';
import { compileFor } from './planTesting';

const KEY = /^ai\.[\w.]+$/;
const documents = Object.values(FIXTURES).map(stateFrom);

const words = (card: Card) => card.text.split(/\s+/).filter((w) => w !== '');
/** The first two words of each line but the first: phrases a cut or heading can use. */
const lineOpenings = (card: Card) =>
  card.text.split('\n').slice(1).map((line) => line.trim().split(/\s+/).slice(0, 2).join(' ')).filter((w) => w !== '');

function stepGrammar(state: DocumentWindowState) {
  const cards = allCards(state.boards);
  const card = fc.constantFrom(...cards);
  const ref = fc.oneof({ weight: 6, arbitrary: card.map((c) => c.id) }, { weight: 1, arbitrary: fc.constantFrom('g1', 'missing') });
  const phraseOf = (c: Card) =>
    fc.oneof({ weight: 3, arbitrary: fc.constantFrom(...lineOpenings(c), ...words(c)) }, { weight: 1, arbitrary: fc.constantFrom(...words(c), 'nowhere') });
  const column = fc.constantFrom(...state.boards.flatMap((b) => b.columns.map((c) => c.name)), 'Nope');
  const placement = fc.oneof(
    ref.map((r) => ({ after: r })),
    ref.map((r) => ({ before: r })),
    ref.map((r) => ({ group: r })),
    fc.record({ column, position: fc.constantFrom('start', 'end') }),
  );
  return fc.oneof(
    fc.record({ op: fc.constant('tag'), card: ref, add: fc.subarray(['a', 'b', 'story', 'vn/bg/x']), remove: fc.subarray(['a', 'b']) }),
    fc.tuple(ref, fc.constantFrom('Rewritten.', 'Two\nlines', 'Tags ::#a', '')).map(([c, text]) => ({ op: 'edit', card: c, text })),
    fc.tuple(ref, placement).map(([c, p]) => ({ op: 'move', card: c, ...p })),
    ref.map((c) => ({ op: 'delete', card: c })),
    fc.tuple(ref, fc.option(placement, { nil: undefined })).map(([c, p]) => ({ op: 'duplicate', card: c, ...(p ?? {}) })),
    fc.tuple(fc.constantFrom('* New card', '* Tagged ::#a', '* ::id:mk-x1'), placement).map(([source, p]) => ({ op: 'insert', source, ...p })),
    card.chain((c) => fc.array(phraseOf(c), { minLength: 1, maxLength: 3 }).map((at) => ({ op: 'split', card: c.id, at }))),
    card.chain((c) =>
      fc.tuple(phraseOf(c), fc.integer({ min: 0, max: 7 })).map(([before_text, level]) => ({ op: 'heading', card: c.id, before_text, level, title: `Part ${level}` })),
    ),
    card.chain((c) => phraseOf(c).map((after_text) => ({ op: 'tk', card: c.id, after_text, text: 'missing' }))),
    fc.tuple(card, fc.constantFrom('BG', 'SND', 'ZZ')).map(([c, type]) => ({ op: 'cue', card: c.id, type, text: 'Rain', position: 'start' })),
    fc.tuple(placement, fc.constantFrom('Scene A', ' bad', 'a::b')).map(([p, title]) => ({ op: 'add_group', key: 'g1', title, ...p })),
    fc.constantFrom('Later', 'Archive', 'x::y').map((name) => ({ op: 'add_column', name, after_column: 'Archive' })),
    fc.constant({ op: 'dup', card: 'x' }),
  );
}

/** The review's way to an applicable plan: exclude the blocked steps and compile again. */
function compileWithoutBlocked(state: DocumentWindowState, steps: unknown[], editable?: readonly string[]) {
  let excluded: number[] = [];
  let plan = compileFor(state, steps, { ...(editable ? { editable } : {}), excluded });
  for (let round = 0; round < 6 && plan.steps.some((s) => s.status === 'blocked'); round++) {
    excluded = [...excluded, ...plan.steps.filter((s) => s.status === 'blocked').map((s) => s.index)];
    plan = compileFor(state, steps, { ...(editable ? { editable } : {}), excluded });
  }
  return plan;
}

const planCase = fc.constantFrom(...documents).chain((state) =>
  fc.record({
    state: fc.constant(state),
    steps: fc.array(stepGrammar(state), { maxLength: 8 }),
    editable: fc.subarray(allCards(state.boards).map((c) => c.id)),
  }),
);

function itemsById(boards: readonly Board[]): Map<string, { card: Card; column: string }> {
  const map = new Map<string, { card: Card; column: string }>();
  for (const b of boards) for (const c of b.columns) for (const card of c.items) map.set(card.id, { card, column: c.id });
  return map;
}

const text = (s: Pick<DocumentWindowState, 'boards' | 'settings' | 'fileOpen'>) => serializeBoardDocument(s.boards, s.settings, s.fileOpen);

describe('edit plans from a small step grammar', () => {
  it('block steps only with translation keys and change nothing outside the editable items', () => {
    fc.assert(
      fc.property(planCase, ({ state, steps, editable }) => {
        const plan = compileFor(state, steps, { editable });
        for (const step of plan.steps) if (step.error !== null) expect(step.error).toMatch(KEY);
        if (plan.error !== null) expect(plan.error).toMatch(KEY);
        const before = itemsById(state.boards);
        const after = itemsById(plan.boards);
        const allowed = new Set(editable);
        for (const [id, was] of before) {
          if (allowed.has(id)) continue;
          const now = after.get(id);
          expect(now, `item ${id} outside the editable ids is gone`).toBeDefined();
          expect(now!.card).toEqual(was.card);
        }
      }),
      { numRuns: 150 },
    );
  });

  it('never changes a character of a card it splits or gives headings', () => {
    fc.assert(
      fc.property(planCase, ({ state, steps }) => {
        const marking = steps.filter((s) => (s as { op: string }).op === 'split' || (s as { op: string }).op === 'heading');
        const plan = compileWithoutBlocked(state, marking);
        const before = itemsById(state.boards);
        for (const step of plan.steps) {
          if (step.status !== 'ok' || !step.preview.cardId) continue;
          const original = before.get(step.preview.cardId)!.card.text;
          if (step.op === 'split') {
            expect(step.preview.parts!.join('').replace(/\s/g, '')).toBe(original.replace(/\s/g, ''));
          }
        }
        for (const [id, now] of itemsById(plan.boards)) {
          const was = before.get(id);
          if (!was || !plan.steps.some((s) => s.op === 'heading' && s.status === 'ok' && s.preview.cardId === id)) continue;
          expect(now.card.text.replace(/\n?#{1,6} Part \d\n/g, '').replace(/\s/g, '')).toBe(was.card.text.replace(/\s/g, ''));
        }
      }),
      { numRuns: 150 },
    );
  });

  it('lets an applicable plan survive the round trip, and one undo restores the exact document', () => {
    fc.assert(
      fc.property(planCase, ({ state, steps, editable }) => {
        const plan = compileWithoutBlocked(state, steps, editable.length > 0 ? editable : undefined);
        if (!isPlanApplicable(plan)) return;
        expect(checkRoundTrip(plan.boards, state.settings, state.fileOpen)).toBeNull();
        const dispatch = vi.fn();
        const next = applyEditPlan(plan, state, state.boards, state.settings, dispatch);
        expect(dispatch).toHaveBeenCalledTimes(1);
        expect(text(documentWindowReducer(next, { type: 'UNDO' }))).toBe(text(state));
      }),
      { numRuns: 150 },
    );
  });
});
