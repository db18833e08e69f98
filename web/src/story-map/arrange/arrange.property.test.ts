import fc from 'fast-check';
import { beforeAll, describe, expect, it } from 'vitest';
import { initTranslations } from '../../i18n';
import { applyPlan, discardStructure } from './apply';
import { moveNodes } from './move';
import { planChanges } from './plan';
import { containerReadingOrder } from './readingOrder';
import { FakeDocument, layoutOf, parsed, placeAt } from './testDocument';

const TEXT = [
  '# One', '', '## A', '', '* a1', '* a2', '* a3', '', '## B', '', '* b1', '* b2', '',
  '# Two', '', '## C', '', '* c1', '* c2', '', '## D', '', '* d1', '',
].join('\n');

beforeAll(() => {
  initTranslations('en');
});

const drop = fc.record({ card: fc.nat(7), x: fc.integer({ min: -1500, max: 3500 }), y: fc.integer({ min: -500, max: 4000 }) });

describe('random drags and drops', () => {
  it('Discard gives every document parent back; Apply leaves nothing pending and the document in reading order', () => {
    fc.assert(
      fc.property(fc.array(drop, { minLength: 1, maxLength: 6 }), (drops) => {
        const doc = parsed(TEXT);
        const cards = doc.boards.flatMap((b) => b.columns.flatMap((c) => c.items.map((i) => i.id)));
        let layout = layoutOf(doc);
        for (const d of drops) {
          const id = cards[d.card]!;
          layout = moveNodes(placeAt(layout, id, d.x, d.y), [id]);
        }

        const discarded = discardStructure(layout, doc.boards);
        for (const id of Object.keys(discarded.nodes)) expect(discarded.nodes[id]!.parentId).toBe(discarded.identity[id]!.parentId);
        expect(planChanges(discarded, doc).actions).toEqual([]);

        const fake = new FakeDocument(doc);
        const plan = planChanges(layout, doc);
        expect(plan.error).toBeNull();
        const outcome = applyPlan(layout, fake, plan, doc.boards);
        expect(outcome.applied).toBe(true);
        if (!outcome.applied) return;
        expect(planChanges(outcome.layout, fake.doc).actions).toEqual([]);
        for (const board of fake.doc.boards) {
          for (const column of board.columns) {
            const drawn = Object.keys(outcome.layout.nodes).filter((id) => outcome.layout.nodes[id]!.parentId === column.id);
            expect(containerReadingOrder(outcome.layout, column.id, drawn)).toEqual(column.items.map((i) => i.id));
          }
        }
      }),
      { numRuns: 60 },
    );
  });
});
