import { describe, expect, it } from 'vitest';
import type { Card } from '../../document';
import { applyMapActions } from '../../editing';
import { idOf, parsed, TWO_COLUMNS } from '../arrange/testDocument';
import { duplicatePlan, pastePlacement } from './copyCards';

function texts(doc: ReturnType<typeof parsed>) {
  return doc.boards[0]!.columns.map((c) => c.items.map((i) => i.text));
}

describe('duplicating on the map', () => {
  it.each([
    ['one card right after itself', ['Meeting'], [['Opening', 'Meeting', 'Meeting', 'Storm'], ['Return', 'Ending']]],
    ['cards of two columns, each after its own', ['Opening', 'Storm', 'Ending'], [['Opening', 'Opening', 'Meeting', 'Storm', 'Storm'], ['Return', 'Ending', 'Ending']]],
    ['neighbours keep their order', ['Opening', 'Meeting'], [['Opening', 'Opening', 'Meeting', 'Meeting', 'Storm'], ['Return', 'Ending']]],
  ])('%s', (_name, chosen, expected) => {
    const doc = parsed(TWO_COLUMNS);
    const plan = duplicatePlan(doc.boards, chosen.map((t) => idOf(doc.boards, t)), 'story');
    const result = applyMapActions(doc, plan.actions, doc.boards, undefined, { readOnly: false });
    expect(result.applied).toBe(true);
    if (!result.applied) return;
    expect(texts(result.document)).toEqual(expected);
    // Every copy is new and names the card it copies; the placed ones are the chosen cards' copies.
    const sources = [...plan.sources.values()];
    expect(sources.sort()).toEqual(chosen.map((t) => idOf(doc.boards, t)).sort());
    expect(plan.placed.map((id) => plan.sources.get(id))).toEqual(chosen.map((t) => idOf(doc.boards, t)));
    for (const id of plan.sources.keys()) expect(doc.boards.some((b) => b.columns.some((c) => c.items.some((i) => i.id === id)))).toBe(false);
  });

  it('copies a group with its members, the members following the copied group', () => {
    const doc = parsed(TWO_COLUMNS);
    const column = doc.boards[0]!.columns[0]!;
    const group: Card = { ...column.items[0]!, id: 'g', kind: 'group', text: 'Chase', groupId: null };
    column.items = [group, ...column.items.slice(0, 2).map((c) => ({ ...c, groupId: 'g' })), column.items[2]!];
    const plan = duplicatePlan(doc.boards, ['g'], 'story');
    const inserted = plan.actions.flatMap((a) => (a.type === 'INSERT_ITEM' ? [a] : []));
    expect(inserted.map((a) => [a.itemIndex, a.item.text])).toEqual([[3, 'Chase'], [4, 'Opening'], [5, 'Meeting']]);
    const copyOfGroup = inserted[0]!.item.id;
    expect(inserted.slice(1).every((a) => a.item.groupId === copyOfGroup)).toBe(true);
    expect(plan.placed).toEqual([copyOfGroup]);
  });
});

describe('where pasted cards are drawn', () => {
  const card = (id: string, extra: Partial<Card> = {}) => ({ id, text: id, kind: 'card', groupId: null, ...extra }) as Card;

  it('stacks cards from 95 above the point, 40 apart, and sizes groups by their members', () => {
    const spots = pastePlacement([card('a'), card('g', { kind: 'group' }), card('m1', { groupId: 'g' }), card('m2', { groupId: 'g' }), card('b')], { x: 1000, y: 500 });
    expect(Object.fromEntries([...spots].map(([id, s]) => [id, [s.x, s.y, s.width, s.height, s.absolute]]))).toEqual({
      a: [855, 405, 290, 190, true],
      // 76 + 40 + 2 × 230 = 576 high, 370 wide, 40 below the first card.
      g: [815, 635, 370, 576, true],
      m1: [40, 116, 290, 190, false],
      m2: [40, 346, 290, 190, false],
      b: [855, 1251, 290, 190, true],
    });
  });

  it('gives an empty group the height of a card', () => {
    expect(pastePlacement([card('g', { kind: 'group' })], { x: 0, y: 0 }).get('g')?.height).toBe(190);
  });
});
