import { beforeAll, describe, expect, it } from 'vitest';
import { initTranslations } from '../../i18n';
import { applyPlan, discardStructure } from './apply';
import { contentFit, fitAreas, INVALID_ALIGNMENT, realign, ALIGN_DEFAULTS } from './fit';
import { absoluteOf, absoluteRect } from './geometry';
import { dropContainer, isReturn, moveNodes } from './move';
import { planChanges } from './plan';
import { readingOrder } from './readingOrder';
import { resizeFrame } from './resize';
import { FakeDocument, idOf, layoutOf, parsed, placeAt, TWO_COLUMNS } from './testDocument';

beforeAll(() => {
  initTranslations('en');
});

describe('reading order', () => {
  it.each([
    [48, ['left', 'right']],
    [49, ['right', 'left']],
  ])('two cards side by side with y differing by %i', (dy, expected) => {
    const order = readingOrder([
      { id: 'left', x: 0, y: dy },
      { id: 'right', x: 400, y: 0 },
    ]);
    expect(order).toEqual(expected);
  });
});

function setup() {
  const doc = parsed(TWO_COLUMNS);
  const layout = layoutOf(doc);
  const ids = (text: string) => idOf(doc.boards, text);
  return { doc, layout, ids };
}

/** Places a card so that `share` of it lies over the body of `column` and the rest outside every column. */
function straddle(layout: ReturnType<typeof setup>['layout'], card: string, column: string, share: number) {
  const body = absoluteRect(layout.nodes, column);
  const width = layout.nodes[card]!.width;
  return placeAt(layout, card, body.x - width * (1 - share), body.y + 200);
}

describe('dropping a card', () => {
  it.each([
    [0.5, 'Act One'],
    [0.7, 'Act Two'],
  ])('%f over the new column lands in %s', (share, expected) => {
    const { layout, ids } = setup();
    const card = ids('Opening');
    // Between the two columns: the old column's right edge meets the new column's left edge.
    const two = ids('Act Two');
    const one = ids('Act One');
    const oneRect = absoluteRect(layout.nodes, one);
    const moved = { ...layout, nodes: { ...layout.nodes, [two]: { ...layout.nodes[two]!, x: layout.nodes[one]!.x + oneRect.width, y: layout.nodes[one]!.y } } };
    const placed = straddle(moved, card, two, share);
    expect(dropContainer(placed, card)).toBe(ids(expected));
  });

  it('a card dropped on the empty canvas becomes loose, and applying creates "Unassigned" with "Loose Cards"', () => {
    const { doc, layout, ids } = setup();
    const card = ids('Storm');
    const dropped = moveNodes(placeAt(layout, card, -5000, -5000), [card]);
    expect(dropped.nodes[card]!.parentId).toBeNull();
    expect(dropped.fallbackBoardId).toBeTruthy();
    expect(dropped.fallbackColumnId).toBeTruthy();
    const plan = planChanges(dropped, doc);
    expect(plan.error).toBeNull();
    const fake = new FakeDocument(doc);
    const outcome = applyPlan(dropped, fake, plan, doc.boards);
    expect(outcome.applied).toBe(true);
    const unassigned = fake.doc.boards.find((b) => b.name === 'Unassigned')!;
    expect(unassigned.columns.find((c) => c.name === 'Loose Cards')!.items.map((i) => i.text)).toEqual(['Storm']);
    if (outcome.applied) expect(planChanges(outcome.layout, fake.doc).actions).toEqual([]);
  });

  it('names the fallback board "Unassigned (2)" when a board is called "Unassigned"', () => {
    const doc = parsed('# Unassigned\n\n## A\n\n* One\n');
    const layout = layoutOf(doc);
    const card = idOf(doc.boards, 'One');
    const plan = planChanges(moveNodes(placeAt(layout, card, -9000, 0), [card]), doc);
    expect(plan.boards.map((b) => b.name)).toEqual(['Unassigned', 'Unassigned (2)']);
    expect(plan.descriptions[0]).toBe('Create board “Unassigned (2)” for loose elements');
  });

  it.each([
    [8, 0, true],
    [5, 6, true],
    [9, 0, false],
  ])('a drag of (%i, %i) screen pixels is a return: %s', (dx, dy, expected) => {
    expect(isReturn([{ dx: dx / 2, dy: dy / 2 }], 2)).toBe(expected);
  });
});

describe('the plan', () => {
  it('moves a card dropped in another column to its end and describes it', () => {
    const { doc, layout, ids } = setup();
    const card = ids('Opening');
    const target = absoluteRect(layout.nodes, ids('Act Two'));
    const moved = moveNodes(placeAt(layout, card, target.x + 60, target.y + target.height - 250), [card]);
    const plan = planChanges(moved, doc);
    expect(plan.descriptions).toEqual(['“Opening”: Act One → Act Two']);
    expect(plan.boards[0]!.columns[1]!.items.map((i) => i.text)).toEqual(['Return', 'Ending', 'Opening']);
  });

  it('a drag inside the column that keeps the reading order plans nothing', () => {
    const { doc, layout, ids } = setup();
    const card = ids('Opening');
    const at = absoluteOf(layout.nodes, card);
    const moved = moveNodes(placeAt(layout, card, at.x + 20, at.y), [card]);
    expect(moved.orderDirty).toContain(ids('Act One'));
    expect(planChanges(moved, doc).actions).toEqual([]);
  });

  it('Discard after moving three cards returns them to their document columns', () => {
    const { doc, layout, ids } = setup();
    const target = absoluteRect(layout.nodes, ids('Act Two'));
    let moved = layout;
    for (const [n, text] of ['Opening', 'Meeting', 'Storm'].entries()) {
      const card = ids(text);
      moved = moveNodes(placeAt(moved, card, target.x + 60, target.y + target.height + n * 300 - 250), [card]);
    }
    expect(planChanges(moved, doc).descriptions.length).toBeGreaterThanOrEqual(3);
    const discarded = discardStructure(moved, doc.boards);
    for (const text of ['Opening', 'Meeting', 'Storm']) expect(discarded.nodes[ids(text)]!.parentId).toBe(ids('Act One'));
    expect(planChanges(discarded, doc).descriptions).toEqual([]);
  });

  it('a card dropped into a group that moves to another column in the same plan goes where the group went', () => {
    const doc = parsed('# Novel\n\n## Act One\n\n* Opening\n* # Council ::group\n\n    * Vote\n\n## Act Two\n\n* Return\n');
    const ids = (text: string) => idOf(doc.boards, text);
    const layout = layoutOf(doc);
    const [group, opening] = [ids('# Council'), ids('Opening')];
    const nodes = { ...layout.nodes, [group]: { ...layout.nodes[group]!, parentId: ids('Act Two') }, [opening]: { ...layout.nodes[opening]!, parentId: group } };
    const plan = planChanges({ ...layout, nodes }, doc);
    expect(plan.error).toBeNull();
    const [actOne, actTwo] = plan.boards[0]!.columns;
    expect(actOne!.items.map((i) => i.text)).toEqual([]);
    expect(actTwo!.items.filter((i) => i.groupId === group).map((i) => i.text).sort()).toEqual(['Opening', 'Vote']);
  });

  it('a plan made before an outside edit is refused and recomputed', () => {
    const { doc, layout, ids } = setup();
    const card = ids('Opening');
    const target = absoluteRect(layout.nodes, ids('Act Two'));
    const moved = moveNodes(placeAt(layout, card, target.x + 60, target.y + target.height - 250), [card]);
    const plan = planChanges(moved, doc);
    const fake = new FakeDocument(doc);
    const edited = structuredClone(doc);
    edited.boards[0]!.columns[1]!.items[0]!.text = 'Return home';
    fake.doc = edited;
    const outcome = applyPlan(moved, fake, plan, doc.boards);
    expect(outcome).toMatchObject({ applied: false, reason: 'changed' });
    expect(fake.doc).toBe(edited);
    if (!outcome.applied) expect(outcome.plan.descriptions).toEqual(['“Opening”: Act One → Act Two']);
  });

  it('a batch the document does not take is never reported as applied', () => {
    const { doc, layout, ids } = setup();
    const card = ids('Opening');
    const target = absoluteRect(layout.nodes, ids('Act Two'));
    const moved = moveNodes(placeAt(layout, card, target.x + 60, target.y + target.height - 250), [card]);
    const fake = new FakeDocument(doc);
    fake.refuseAll = true;
    const outcome = applyPlan(moved, fake, planChanges(moved, doc), doc.boards);
    expect(outcome).toMatchObject({ applied: false, reason: 'refused' });
  });
});

describe('frames', () => {
  it('fit areas shrinks a board whose children sit far right and puts the leftmost 40 from the edge', () => {
    const { layout, ids } = setup();
    const board = ids('Novel');
    const nodes = { ...layout.nodes };
    for (const text of ['Act One', 'Act Two']) nodes[ids(text)] = { ...nodes[ids(text)]!, x: nodes[ids(text)]!.x + 5000 };
    const wide = { ...layout, nodes };
    const grown = { ...wide, nodes: { ...nodes, [board]: { ...nodes[board]!, width: nodes[board]!.width + 5000 } } };
    const fitted = fitAreas(grown, []);
    const left = Math.min(fitted.nodes[ids('Act One')]!.x, fitted.nodes[ids('Act Two')]!.x);
    expect(left).toBe(40);
    expect(fitted.nodes[board]!.width).toBeLessThan(grown.nodes[board]!.width - 4000);
  });

  it('realign with 21 per row fails with "Invalid alignment settings."', () => {
    const { layout } = setup();
    expect(realign(layout, [], { ...ALIGN_DEFAULTS, perRow: 21 })).toEqual({ ok: false, error: INVALID_ALIGNMENT });
    expect(realign(layout, [], ALIGN_DEFAULTS).ok).toBe(true);
  });

  it('content fit to "extraWide" grows a 300-wide column to at least 660', () => {
    const { layout, ids } = setup();
    const column = ids('Act One');
    const narrow = { ...layout, nodes: { ...layout.nodes } };
    narrow.nodes[column] = { ...narrow.nodes[column]!, width: 300 };
    for (const text of ['Meeting', 'Storm']) narrow.nodes[ids(text)] = { ...narrow.nodes[ids(text)]!, x: 40, y: 2000 + narrow.nodes[ids(text)]!.y };
    const result = contentFit(narrow, [ids('Opening')], 'extraWide', 'keep');
    expect(result.ok).toBe(true);
    if (result.ok) {
      expect(result.layout.nodes[ids('Opening')]!.width).toBe(580);
      expect(result.layout.nodes[column]!.width).toBeGreaterThanOrEqual(660);
    }
  });

  it.each([
    ['a move far out', (l: ReturnType<typeof setup>['layout'], board: string) => moveNodes(placeAt(l, board, 50_000_000, -50_000_000), [board])],
    ['a resize beyond the size limit', (l: ReturnType<typeof setup>['layout'], board: string) => resizeFrame(l, board, { right: true, bottom: true }, 5_000_000, 5_000_000)],
  ])('%s stays within what the side file keeps', (_name, change) => {
    const { layout, ids } = setup();
    const next = change(layout, ids('Novel'));
    for (const node of Object.values(next.nodes)) {
      expect(Math.abs(node.x)).toBeLessThanOrEqual(10_000_000);
      expect(Math.abs(node.y)).toBeLessThanOrEqual(10_000_000);
      expect(node.width).toBeLessThanOrEqual(1_000_000);
      expect(node.height).toBeLessThanOrEqual(1_000_000);
    }
  });

  it('resizing snaps to 20 and never goes below what the children need', () => {
    const { layout, ids } = setup();
    const column = ids('Act One');
    const before = layout.nodes[column]!;
    expect(resizeFrame(layout, column, { right: true }, 33, 0, true).nodes[column]!.width).toBe(before.width + 40);
    const shrunk = resizeFrame(layout, column, { right: true, bottom: true }, -100_000, -100_000);
    const kids = Object.values(shrunk.nodes).filter((n) => n.parentId === column);
    for (const kid of kids) expect(kid.x + kid.width + 40).toBeLessThanOrEqual(shrunk.nodes[column]!.width);
  });
});
