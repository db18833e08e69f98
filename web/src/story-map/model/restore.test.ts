import fc from 'fast-check';
import { describe, expect, it } from 'vitest';
import type { Board } from '../../document/model';
import { board, card, column, documentOf, reparsed } from '../testing/boards';
import { restoreFromText } from '../worker/protocol';
import { encodeLayout } from './encode';
import { freshLayout, identityRecords } from './fresh';
import { BoardReconciler } from './reconciler';
import { restoreLayout } from './restore';
import type { MapCopySource, StoryMapLayout } from './types';
import { documentWalk, type MapBoard } from './walk';

/** A stored layout of `boards` with every node moved, as a writer would have arranged it. */
function arranged(boards: readonly Board[]): StoryMapLayout {
  const layout = freshLayout(boards);
  let n = 0;
  for (const id of Object.keys(layout.nodes)) {
    const node = layout.nodes[id]!;
    layout.nodes[id] = { ...node, x: node.x + 7 + (n % 5), y: node.y + 11, width: node.width + 3 };
    n++;
  }
  // As the program keeps it: containers grown around what they hold.
  return restoreLayout(boards, layout);
}

function nodeOf(layout: StoryMapLayout, b: readonly Board[], path: [number, number?, number?]) {
  const [bi, ci, ii] = path;
  const target = ci === undefined ? b[bi]! : ii === undefined ? b[bi]!.columns[ci]! : b[bi]!.columns[ci]!.items[ii]!;
  return layout.nodes[target.id]!;
}

function sameIds(layout: StoryMapLayout, boards: readonly Board[]): void {
  expect(Object.keys(layout.nodes).sort()).toEqual(documentWalk(boards).map((e) => e.id).sort());
}

describe('restoring a stored layout against a newly parsed document', () => {
  const original = [
    board('Act One', [column('Ideas', [card('Opening'), card('Twin'), card('Twin'), card('Meeting')]), column('Drafts', [card('Chase')])]),
    board('Act Two', [column('Ideas', [card('Storm')])]),
  ];
  const stored = arranged(original);

  it.each([
    {
      name: 'an unchanged document keeps every position although all ids are new',
      edit: (b: Board[]) => b,
      check: (layout: StoryMapLayout, b: Board[]) => {
        expect(nodeOf(layout, b, [0, 0, 1])).toMatchObject({ x: nodeOf(stored, original, [0, 0, 1]).x, y: nodeOf(stored, original, [0, 0, 1]).y });
        expect(nodeOf(layout, b, [1])).toMatchObject({ x: nodeOf(stored, original, [1]).x });
      },
    },
    {
      name: 'a renamed board is still found through its children',
      edit: (b: Board[]) => [{ ...b[0]!, name: 'The Beginning' }, b[1]!],
      check: (layout: StoryMapLayout, b: Board[]) => expect(nodeOf(layout, b, [0]).x).toBe(nodeOf(stored, original, [0]).x),
    },
    {
      name: 'twins are matched by position while their column matches structurally',
      edit: (b: Board[]) => b,
      check: (layout: StoryMapLayout, b: Board[]) => {
        expect(nodeOf(layout, b, [0, 0, 1]).y).toBe(nodeOf(stored, original, [0, 0, 1]).y);
        expect(nodeOf(layout, b, [0, 0, 2]).y).toBe(nodeOf(stored, original, [0, 0, 2]).y);
      },
    },
    {
      name: 'when the column changed, twins are placed afresh below the kept nodes',
      edit: (b: Board[]) => {
        const ideas = b[0]!.columns[0]!;
        return [{ ...b[0]!, columns: [{ ...ideas, items: [...ideas.items, card('New idea')] }, b[0]!.columns[1]!] }, b[1]!];
      },
      check: (layout: StoryMapLayout, b: Board[]) => {
        const kept = [0, 3].map((i) => nodeOf(layout, b, [0, 0, i]));
        const lowest = Math.max(...kept.map((n) => n.y + n.height));
        expect(kept[0]!.x).toBe(nodeOf(stored, original, [0, 0, 0]).x);
        for (const i of [1, 2]) expect(nodeOf(layout, b, [0, 0, i]).y).toBeGreaterThan(lowest);
        expect(nodeOf(layout, b, [0, 0, 1]).x).toBe(40);
      },
    },
    {
      name: 'a card moved to another column lands below that column’s children and keeps its size',
      edit: (b: Board[]) => {
        const [ideas, drafts] = b[0]!.columns;
        const moved = ideas!.items[3]!;
        return [
          { ...b[0]!, columns: [{ ...ideas!, items: ideas!.items.slice(0, 3) }, { ...drafts!, items: [...drafts!.items, moved] }] },
          b[1]!,
        ];
      },
      check: (layout: StoryMapLayout, b: Board[]) => {
        const moved = nodeOf(layout, b, [0, 1, 1]);
        const chase = nodeOf(layout, b, [0, 1, 0]);
        expect(moved.parentId).toBe(b[0]!.columns[1]!.id);
        expect(moved.y).toBeGreaterThanOrEqual(chase.y + chase.height + 100);
        expect(moved.width).toBe(nodeOf(stored, original, [0, 0, 3]).width);
      },
    },
    {
      name: 'a new board goes below the top-level nodes at x = 100',
      edit: (b: Board[]) => [...b, board('Act Three', [])],
      check: (layout: StoryMapLayout, b: Board[]) => {
        const fresh = nodeOf(layout, b, [2]);
        const bottoms = [0, 1].map((i) => nodeOf(layout, b, [i]));
        expect(fresh.x).toBe(100);
        expect(fresh.y).toBeGreaterThanOrEqual(Math.max(...bottoms.map((n) => n.y + n.height)) + 100);
      },
    },
  ])('$name', ({ edit, check }) => {
    const next = edit(reparsed(original));
    const { layout, valid } = restoreFromText(next, encodeLayout(stored));
    expect(valid).toBe(true);
    sameIds(layout, next);
    check(layout, next);
  });

  it('a duplicated board is drawn right of its source with the same inner arrangement', () => {
    const source = original[0]!;
    const copy = board('Act One 2', source.columns.map((c) => column(c.name, c.items.map((i) => card(i.text)))));
    const ids: Record<string, string> = { [source.id]: copy.id };
    source.columns.forEach((c, ci) => {
      ids[c.id] = copy.columns[ci]!.id;
      c.items.forEach((i, ii) => (ids[i.id] = copy.columns[ci]!.items[ii]!.id));
    });
    const mapCopySource: MapCopySource = { ids, identity: identityRecords(documentWalk([source])) };
    const next: MapBoard[] = [original[0]!, { ...copy, mapCopySource }, original[1]!];
    const layout = restoreLayout(next, stored, { includeSelections: true });
    const src = layout.nodes[source.id]!;
    const dup = layout.nodes[copy.id]!;
    expect(dup.y).toBe(src.y);
    expect(dup.x).toBeGreaterThanOrEqual(src.x + src.width + 280);
    const other = layout.nodes[original[1]!.id]!;
    const overlaps = dup.x - 100 < other.x + other.width && dup.x + dup.width + 100 > other.x && dup.y - 100 < other.y + other.height && dup.y + dup.height + 100 > other.y;
    expect(overlaps).toBe(false);
    const inner = (b: Board, layoutOf: StoryMapLayout) => b.columns.flatMap((c) => [c, ...c.items]).map((e) => layoutOf.nodes[e.id]!).map((n) => [n.x, n.y, n.width, n.height]);
    expect(inner(copy, layout)).toEqual(inner(source, layout));
  });

  it.each([
    { name: 'no side file', raw: null, valid: true },
    { name: 'a damaged side file', raw: '{"formatVersion":2,"entries":[["a"]]}', valid: false },
    { name: 'an empty side file', raw: '', valid: false },
  ])('$name gives a fresh layout, valid $valid', ({ raw, valid }) => {
    const answer = restoreFromText(original, raw);
    expect(answer.valid).toBe(valid);
    expect(encodeLayout(answer.layout)).toBe(encodeLayout(freshLayout(original)));
  });
});

describe('the board reconciler', () => {
  type Edit = { kind: 'add' | 'delete' | 'text' | 'move' | 'undo'; at: number; to: number };
  const editArb: fc.Arbitrary<Edit> = fc.record({ kind: fc.constantFrom('add', 'delete', 'text', 'move', 'undo'), at: fc.nat(), to: fc.nat() });

  function apply(boards: Board[], edit: Edit): Board[] {
    const b = boards[0]!;
    const columns = b.columns.map((c) => ({ ...c, items: [...c.items] }));
    const from = columns[edit.at % columns.length]!;
    const into = columns[edit.to % columns.length]!;
    const index = from.items.length === 0 ? -1 : edit.at % from.items.length;
    if (edit.kind === 'add') into.items.splice(edit.to % (into.items.length + 1), 0, card(`new ${edit.at}`));
    else if (index < 0) return boards;
    else if (edit.kind === 'delete') from.items.splice(index, 1);
    else if (edit.kind === 'text') from.items[index] = { ...from.items[index]!, text: `${from.items[index]!.text}!` };
    else if (edit.kind === 'move') into.items.push(...from.items.splice(index, 1));
    return [{ ...b, columns }, ...boards.slice(1)];
  }

  it('keeps exactly one node per card through edits and document undo', () => {
    fc.assert(
      fc.property(fc.array(editArb, { minLength: 1, maxLength: 25 }), (edits) => {
        let boards = documentOf(12);
        const reconciler = new BoardReconciler();
        reconciler.reset(boards);
        let layout = freshLayout(boards);
        const history: Board[][] = [];
        for (const edit of edits) {
          if (edit.kind === 'undo') {
            if (history.length === 0) continue;
            boards = history.pop()!;
          } else {
            history.push(boards);
            boards = apply(boards, edit);
          }
          layout = reconciler.reconcile(boards, layout).layout;
          sameIds(layout, boards);
          expect(Object.keys(layout.identity).sort()).toEqual(Object.keys(layout.nodes).sort());
        }
      }),
      { numRuns: 100 },
    );
  });

  it('gives a card back its size when document undo returns its text', () => {
    const before = documentOf(3);
    const reconciler = new BoardReconciler();
    reconciler.reset(before);
    const cardId = before[0]!.columns[0]!.items[0]!.id;
    let layout = freshLayout(before);
    const edited = apply(before, { kind: 'text', at: 0, to: 0 });
    layout = reconciler.reconcile(edited, layout).layout;
    layout = { ...layout, nodes: { ...layout.nodes, [cardId]: { ...layout.nodes[cardId]!, height: 500 } } };
    layout = reconciler.reconcile(before, layout).layout;
    expect(layout.nodes[cardId]!.height).toBe(190);
  });
});
