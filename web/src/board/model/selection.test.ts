import { describe, expect, it } from 'vitest';
import { initialDocumentWindowState, type DocumentWindowState } from '../../document-state';
import { pruneSelection, reduceSelection, selectedCount, type CardSelection, type SelectionAction } from './selection';
import { boardOf, columnOf } from './testBoards';

function stateWith(partial: Partial<DocumentWindowState> = {}): DocumentWindowState {
  const boards = [
    boardOf('b0', [columnOf('c0', ['a', 'G*', '>g1', '>g2', 'b', 'c']), columnOf('c1', ['x', 'y'])]),
    boardOf('b1', [columnOf('d0', ['p'])]),
  ];
  return { ...initialDocumentWindowState(), boards, ...partial };
}

const sel = (columnIndex: number, itemIds: string[], anchorItemId: string | null, extra: Partial<CardSelection> = {}): CardSelection => ({
  boardIndex: 0,
  columnIndex,
  itemIds,
  anchorItemId,
  scope: 'column',
  touchMode: false,
  ...extra,
});

interface Case {
  name: string;
  state?: Partial<DocumentWindowState>;
  action: SelectionAction;
  selection: CardSelection | null;
}

const at = (columnIndex: number, itemId: string) => ({ boardIndex: 0, columnIndex, itemId });

describe('selection actions', () => {
  it.each<Case>([
    { name: 'select a plain card', action: { type: 'SELECT_ITEM', ...at(0, 'a') }, selection: sel(0, ['a'], 'a') },
    { name: 'select a group card takes its block', action: { type: 'SELECT_ITEM', ...at(0, 'G') }, selection: sel(0, ['G', 'g1', 'g2'], 'G') },
    { name: 'touch selection marks touch mode', action: { type: 'ENTER_TOUCH_SELECTION', ...at(1, 'y') }, selection: sel(1, ['y'], 'y', { touchMode: true }) },
    {
      name: 'toggle without selection adds the focused card first',
      state: { focusedColumnIndex: 0, focusedItemIndex: 0 },
      action: { type: 'TOGGLE_SELECT_ITEM', ...at(0, 'b') },
      selection: sel(0, ['a', 'b'], 'b'),
    },
    {
      name: 'toggle without selection ignores focus in another column',
      state: { focusedColumnIndex: 1, focusedItemIndex: 0 },
      action: { type: 'TOGGLE_SELECT_ITEM', ...at(0, 'b') },
      selection: sel(0, ['b'], 'b'),
    },
    {
      name: 'toggle adds a block in column order',
      state: { selection: sel(0, ['c'], 'c', { touchMode: true }) },
      action: { type: 'TOGGLE_SELECT_ITEM', ...at(0, 'G') },
      selection: sel(0, ['G', 'g1', 'g2', 'c'], 'G', { touchMode: true }),
    },
    {
      name: 'toggle removes a block that is fully selected',
      state: { selection: sel(0, ['G', 'g1', 'g2', 'c'], 'c') },
      action: { type: 'TOGGLE_SELECT_ITEM', ...at(0, 'G') },
      selection: sel(0, ['c'], 'G'),
    },
    {
      name: 'toggling the last card off clears the selection',
      state: { selection: sel(0, ['c'], 'c') },
      action: { type: 'TOGGLE_SELECT_ITEM', ...at(0, 'c') },
      selection: null,
    },
    {
      name: 'toggle in another column starts over there',
      state: { selection: sel(0, ['a', 'b'], 'a') },
      action: { type: 'TOGGLE_SELECT_ITEM', ...at(1, 'x') },
      selection: sel(1, ['x'], 'x'),
    },
    {
      name: 'range from the anchor, without block expansion',
      state: { selection: sel(0, ['a'], 'a') },
      action: { type: 'RANGE_SELECT_ITEM', ...at(0, 'g1') },
      selection: sel(0, ['a', 'G', 'g1'], 'a'),
    },
    {
      name: 'range upwards from the focused card keeps it as anchor',
      state: { focusedColumnIndex: 0, focusedItemIndex: 5 },
      action: { type: 'RANGE_SELECT_ITEM', ...at(0, 'g2') },
      selection: sel(0, ['g2', 'b', 'c'], 'c'),
    },
    {
      name: 'range skips cards the filter hides',
      state: { selection: sel(0, ['a'], 'a'), filter: '-b', filterMode: 'text' },
      action: { type: 'RANGE_SELECT_ITEM', ...at(0, 'c') },
      selection: sel(0, ['a', 'G', 'g1', 'g2', 'c'], 'a'),
    },
    {
      name: 'range without any anchor selects the card alone',
      action: { type: 'RANGE_SELECT_ITEM', ...at(0, 'b') },
      selection: sel(0, ['b'], 'b'),
    },
    {
      name: 'range onto a card of another column selects it alone',
      state: { selection: sel(0, ['a'], 'a') },
      action: { type: 'RANGE_SELECT_ITEM', ...at(1, 'y') },
      selection: sel(1, ['y'], 'y'),
    },
    {
      name: 'range onto a missing card changes nothing',
      state: { selection: sel(0, ['a'], 'a') },
      action: { type: 'RANGE_SELECT_ITEM', ...at(0, 'nope') },
      selection: sel(0, ['a'], 'a'),
    },
    {
      name: 'visible items are kept in column order',
      action: { type: 'SELECT_VISIBLE_ITEMS', boardIndex: 0, columnIndex: 0, itemIds: ['c', 'a', 'gone'] },
      selection: sel(0, ['a', 'c'], 'a'),
    },
    {
      name: 'an empty visible set clears',
      state: { selection: sel(0, ['a'], 'a') },
      action: { type: 'SELECT_VISIBLE_ITEMS', boardIndex: 0, columnIndex: 0, itemIds: [] },
      selection: null,
    },
    {
      name: 'board-wide selection starts at the lowest column and drops empty ones',
      action: { type: 'SELECT_VISIBLE_BOARD_ITEMS', boardIndex: 0, itemIdsByColumn: { 1: ['y'], 0: ['b'], 7: ['z'] } },
      selection: sel(0, ['b'], 'b', { scope: 'board', itemIdsByColumn: { 0: ['b'], 1: ['y'] } }),
    },
  ])('$name', ({ state, action, selection }) => {
    expect(reduceSelection(stateWith(state), action).selection).toEqual(selection);
  });

  it.each([
    { name: 'starts with the focused card and its neighbour', selection: null, focus: 4, direction: 'down' as const, ids: ['b', 'c'], focusAfter: 5 },
    { name: 'grows an existing range', selection: sel(0, ['b', 'c'], 'b'), focus: 4, direction: 'up' as const, ids: ['g2', 'b', 'c'], focusAfter: 3 },
    { name: 'shrinks when moving back over it', selection: sel(0, ['b', 'c'], 'b'), focus: 5, direction: 'up' as const, ids: ['b'], focusAfter: 4 },
  ])('extend by arrow: $name', ({ selection, focus, direction, ids, focusAfter }) => {
    const next = reduceSelection(stateWith({ selection, focusedColumnIndex: 0, focusedItemIndex: focus }), { type: 'EXTEND_SELECTION_BY_ARROW', direction });
    expect((next.selection as CardSelection).itemIds).toEqual(ids);
    expect(next.focusedItemIndex).toBe(focusAfter);
  });

  it('extend by arrow does nothing at the end of the column or without a focused card', () => {
    const atEnd = stateWith({ focusedColumnIndex: 0, focusedItemIndex: 5 });
    expect(reduceSelection(atEnd, { type: 'EXTEND_SELECTION_BY_ARROW', direction: 'down' })).toBe(atEnd);
    const unfocused = stateWith({ focusedItemIndex: null });
    expect(reduceSelection(unfocused, { type: 'EXTEND_SELECTION_BY_ARROW', direction: 'up' })).toBe(unfocused);
  });

  it('a change of the card selection drops the document selection', () => {
    const state = stateWith({ documentSelection: { kind: 'columns', ids: ['c0'] } });
    expect(reduceSelection(state, { type: 'SELECT_ITEM', ...at(0, 'a') }).documentSelection).toBeNull();
    expect(reduceSelection(state, { type: 'CLEAR_SELECTION' }).documentSelection).toBeNull();
  });

  it.each([
    {
      name: 'cards in two columns give a board-wide selection, group members included',
      selection: { kind: 'cards' as const, ids: ['G', 'y', 'missing'] },
      expected: sel(0, ['G', 'g1', 'g2'], 'G', { scope: 'board', itemIdsByColumn: { 0: ['G', 'g1', 'g2'], 1: ['y'] } }),
    },
    { name: 'cards in one column', selection: { kind: 'cards' as const, ids: ['x'] }, expected: sel(1, ['x'], 'x') },
    { name: 'columns select no cards', selection: { kind: 'columns' as const, ids: ['c0'] }, expected: null },
    { name: 'nothing left', selection: { kind: 'cards' as const, ids: ['missing'] }, expected: null },
  ])('document selection: $name', ({ selection, expected }) => {
    expect(reduceSelection(stateWith(), { type: 'SET_DOCUMENT_SELECTION', selection }).selection).toEqual(expected);
  });

  it('counts the selection over all columns', () => {
    const next = reduceSelection(stateWith(), { type: 'SELECT_VISIBLE_BOARD_ITEMS', boardIndex: 0, itemIdsByColumn: { 0: ['a', 'b'], 1: ['x'] } });
    expect(selectedCount(next.selection as CardSelection)).toBe(3);
  });

  it('prunes cards that are gone after an edit', () => {
    const state = stateWith();
    const boards = [boardOf('b0', [columnOf('c0', ['a', 'c'])])];
    expect(pruneSelection(boards, sel(0, ['a', 'b'], 'b'))).toEqual(sel(0, ['a'], 'a'));
    expect(pruneSelection(boards, sel(0, ['b'], 'b'))).toBeNull();
    expect(pruneSelection(state.boards, 'not a selection')).toBeNull();
  });
});
