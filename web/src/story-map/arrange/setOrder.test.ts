import { describe, expect, it } from 'vitest';
import { applyMapActions } from '../../editing';
import { moveNodes } from './move';
import { layoutAfterSetOrder, planSetOrder, SET_ORDER_ERRORS } from './setOrder';
import { idOf, layoutOf, parsed, placeAt } from './testDocument';

const TEXT = '# Novel\n\n## Drafts\n\n* Rain\n* Storm\n* Calm\n\n## Final\n\n* Dawn\n\n## Story\n\n* Gate ::#story ::#id/gate\n';

describe('applying a set’s order', () => {
  const doc = parsed(TEXT);
  const layout = layoutOf(doc);
  const id = (t: string) => idOf(doc.boards, t);

  it('moves the visible cards to the end of the column in set order', () => {
    const plan = planSetOrder(layout, doc, [id('Calm'), id('Rain')], 0, id('Final'));
    expect(plan.ok).toBe(true);
    if (!plan.ok) return;
    const result = applyMapActions(doc, plan.actions, doc.boards);
    expect(result.document.boards[0]!.columns[1]!.items.map((i) => i.text)).toEqual(['Dawn', 'Calm', 'Rain']);
    const next = layoutAfterSetOrder(layout, result.document.boards, plan.cards, id('Final'));
    expect(next.nodes[id('Calm')]).toMatchObject({ parentId: id('Final'), x: 40 });
    expect(next.nodes[id('Rain')]!.y).toBe(next.nodes[id('Calm')]!.y + next.nodes[id('Calm')]!.height + 32);
    expect(next.orderDirty).toEqual([]);
  });

  it.each([
    ['pending moves', () => moveNodes(placeAt(layout, id('Rain'), -9000, 0), [id('Rain')]), [id('Rain')], 0, SET_ORDER_ERRORS.pending],
    ['an empty set', () => layout, [], 0, SET_ORDER_ERRORS.empty],
    ['a missing card', () => layout, [id('Rain')], 1, SET_ORDER_ERRORS.missing],
    ['a story card', () => layout, [id('Gate')], 0, SET_ORDER_ERRORS.story],
  ])('is refused with %s', (_name, make, cards, missing, error) => {
    expect(planSetOrder(make(), doc, cards, missing, id('Final'))).toEqual({ ok: false, error });
  });
});
