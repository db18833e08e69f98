import { describe, expect, it } from 'vitest';
import { createDefaultDocumentSettings, type Board, type BoardDocument } from '../../document';
import { applyDocumentAction, type DocumentEditAction } from '../../editing';
import { dropActions } from './dropActions';
import { resolveCardDrop, type CardBox, type DropDestination } from './dropResolution';
import { boardDropId, columnDragId, laneSlotId, nestTargetId, parseDropTargetId } from './dropTargets';
import type { CardSelection } from './selection';
import { boardOf, columnOf, notation } from './testBoards';

// Every card is 100 px high and they follow each other from y = 0.
const HEIGHT = 100;
function boxes(board: Board): (columnId: string) => CardBox[] {
  return (columnId) => board.columns.find((c) => c.id === columnId)!.items.map((c, i) => ({ id: c.id, top: i * HEIGHT, height: HEIGHT }));
}

function boards(): Board[] {
  return [
    boardOf('b0', [columnOf('left', ['a', 'G*', '>g1', '>g2', 'b']), columnOf('right', ['x', 'y']), columnOf('archive', [], { isArchive: true })]),
    boardOf('b1', [columnOf('other', ['p'])]),
  ];
}

const dest = (columnIndex: number, itemIndex: number, targetGroupId: string | null = null, nestIntoItemId: string | null = null, boardIndex = 0): DropDestination => ({
  boardIndex,
  columnIndex,
  itemIndex,
  targetGroupId,
  nestIntoItemId,
});

function run(all: Board[], actions: ReturnType<typeof dropActions>): Board[] {
  let document: BoardDocument = { boards: all, settings: createDefaultDocumentSettings(), fileOpen: false, hasWelcomeScreenSettings: true };
  for (const action of actions) {
    if (action.type === 'CLEAR_SELECTION') continue;
    const result = applyDocumentAction(document, action as DocumentEditAction);
    expect(result.applied, action.type).toBe(true);
    document = result.document;
  }
  return document.boards;
}

interface DropCase {
  name: string;
  dragged: string;
  over: string | null;
  y: number | null;
  destination: DropDestination | null;
  left?: string[];
  right?: string[];
  selection?: CardSelection;
  types?: string[];
}

const selected = (ids: string[], columnIndex = 0): CardSelection => ({
  boardIndex: 0,
  columnIndex,
  itemIds: ids,
  anchorItemId: ids[0]!,
  scope: 'column',
  touchMode: false,
});

describe('card drops', () => {
  it.each<DropCase>([
    { name: 'a lane slot resolves directly', dragged: 'a', over: laneSlotId('right', 1, null), y: 999, destination: dest(1, 1), right: ['x', 'a', 'y'] },
    { name: 'the indented slot after a group appends to it', dragged: 'x', over: laneSlotId('left', 4, 'G'), y: null, destination: dest(0, 4, 'G'), left: ['a', 'G*', '>g1', '>g2', '>x', 'b'] },
    { name: 'above the first card inserts before it', dragged: 'x', over: columnDragId('left'), y: -10, destination: dest(0, 0), left: ['x', 'a', 'G*', '>g1', '>g2', 'b'] },
    { name: 'upper fifth of a plain card inserts before it', dragged: 'y', over: 'b', y: 410, destination: dest(0, 4), left: ['a', 'G*', '>g1', '>g2', 'y', 'b'] },
    { name: 'the middle of a plain card nests', dragged: 'x', over: 'b', y: 450, destination: dest(0, 4, null, 'b'), left: ['a', 'G*', '>g1', '>g2', 'b*', '>x'], right: ['y'] },
    { name: 'the lower fifth of the last card goes to the end', dragged: 'x', over: 'b', y: 495, destination: dest(0, 5), left: ['a', 'G*', '>g1', '>g2', 'b', 'x'] },
    { name: 'the upper part of a group card goes before it', dragged: 'x', over: 'G', y: 120, destination: dest(0, 1), left: ['a', 'x', 'G*', '>g1', '>g2', 'b'] },
    { name: 'the rest of a group card appends to the group', dragged: 'x', over: 'G', y: 150, destination: dest(0, 4, 'G'), left: ['a', 'G*', '>g1', '>g2', '>x', 'b'] },
    { name: 'the upper part of a member goes before it in the group', dragged: 'x', over: 'g2', y: 340, destination: dest(0, 3, 'G'), left: ['a', 'G*', '>g1', '>x', '>g2', 'b'] },
    { name: 'the lower part of a member goes after it in the group', dragged: 'x', over: 'g1', y: 270, destination: dest(0, 3, 'G'), left: ['a', 'G*', '>g1', '>x', '>g2', 'b'] },
    { name: 'the lower part of the last member leaves the group', dragged: 'x', over: 'g2', y: 380, destination: dest(0, 4), left: ['a', 'G*', '>g1', '>g2', 'x', 'b'] },
    { name: 'a dragged group card never nests', dragged: 'G', over: 'x', y: 50, destination: dest(1, 0), left: ['a', 'b'], right: ['G*', '>g1', '>g2', 'x', 'y'] },
    { name: 'a card moves down within its column', dragged: 'a', over: 'b', y: 410, destination: dest(0, 4), left: ['G*', '>g1', '>g2', 'a', 'b'] },
    { name: 'a member moved out right below its group', dragged: 'g1', over: 'b', y: 405, destination: dest(0, 4), left: ['a', 'G*', '>g2', 'g1', 'b'], types: ['MOVE_GROUPED_CHILD_OUT_OF_GROUP'] },
    { name: 'a member moved to the end of the column', dragged: 'g1', over: columnDragId('left'), y: 9999, destination: dest(0, 5), left: ['a', 'G*', '>g2', 'b', 'g1'] },
    { name: 'onto a board of the side panel: end of its first column', dragged: 'a', over: boardDropId('b1'), y: 0, destination: dest(0, 1, null, null, 1), left: ['G*', '>g1', '>g2', 'b'] },
    { name: 'no column under the pointer: no destination', dragged: 'a', over: null, y: 10, destination: null },
    { name: 'no pointer: the end of the column', dragged: 'a', over: 'x', y: null, destination: dest(1, 2), right: ['x', 'y', 'a'] },
  ])('$name', ({ dragged, over, y, destination, left, right, selection, types }) => {
    const all = boards();
    const column = all[0]!.columns;
    const resolved = resolveCardDrop({ boards: all, boardIndex: 0, draggedId: dragged, overId: over, pointerY: y, cardBoxes: boxes(all[0]!) });
    expect(resolved).toEqual(destination);
    const actions = dropActions(all, selection ?? null, dragged, resolved);
    if (types) expect(actions.map((a) => a.type)).toEqual(types);
    const after = run(all, actions);
    if (left) expect(notation(after[0]!.columns[0])).toEqual(left);
    if (right) expect(notation(after[0]!.columns[1])).toEqual(right);
    expect(column).toBe(all[0]!.columns);
  });

  it.each([
    { name: 'before itself', dragged: 'b', destination: dest(0, 4) },
    { name: 'right after itself', dragged: 'b', destination: dest(0, 5) },
    { name: 'a member before itself', dragged: 'g1', destination: dest(0, 2, 'G') },
    { name: 'a member right after itself in the group', dragged: 'g1', destination: dest(0, 3, 'G') },
    { name: 'a group card after its own block', dragged: 'G', destination: dest(0, 4) },
    { name: 'a group card into its own group', dragged: 'G', destination: dest(0, 4, 'G') },
  ])('dropping onto its own place dispatches nothing: $name', ({ dragged, destination }) => {
    expect(dropActions(boards(), null, dragged, destination)).toEqual([]);
  });

  it('dragging one card of a two-card selection moves both and clears the selection', () => {
    const all = boards();
    const actions = dropActions(all, selected(['a', 'b']), 'a', dest(1, 1));
    expect(actions.map((a) => a.type)).toEqual(['BATCH_MOVE_ITEMS', 'CLEAR_SELECTION']);
    const after = run(all, actions);
    expect(notation(after[0]!.columns[1])).toEqual(['x', 'a', 'b', 'y']);
    expect(notation(after[0]!.columns[0])).toEqual(['G*', '>g1', '>g2']);
  });

  it('a selection moved down within its own column lands at the slot', () => {
    const all = boards();
    const after = run(all, dropActions(all, selected(['a', 'G']), 'a', dest(0, 5)));
    expect(notation(after[0]!.columns[0])).toEqual(['b', 'a', 'G*', '>g1', '>g2']);
  });

  it('nesting with a selection nests every selected card', () => {
    const all = boards();
    const actions = dropActions(all, selected(['x', 'y'], 1), 'x', dest(0, 0, null, 'a'));
    expect(actions.map((a) => a.type)).toEqual(['NEST_ITEMS_INTO_CARD', 'CLEAR_SELECTION']);
    expect(notation(run(all, actions)[0]!.columns[0]).slice(0, 3)).toEqual(['a*', '>x', '>y']);
  });

  it.each([
    ['lane', laneSlotId('c|1', 3, 'g 1'), { kind: 'lane', columnId: 'c|1', index: 3, groupId: 'g 1' }],
    ['top-level lane', laneSlotId('c', 0, null), { kind: 'lane', columnId: 'c', index: 0, groupId: null }],
    ['nest', nestTargetId('id|x'), { kind: 'nest', itemId: 'id|x' }],
    ['column', columnDragId('abc'), { kind: 'column', columnId: 'abc' }],
    ['plain card id', 'card-1', null],
    ['broken lane', 'drop-lane|c|x|', null],
  ])('droppable ids round-trip: %s', (_name, id, parsed) => {
    expect(parseDropTargetId(id)).toEqual(parsed);
  });
});
