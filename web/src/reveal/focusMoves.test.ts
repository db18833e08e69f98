import { afterEach, describe, expect, it, vi } from 'vitest';
import type { DocumentWindowAction } from '../document-state';
import { initialDocumentWindowState } from '../document-state';
import { documentFrom } from '../editing/testDocuments';
import { setSmoothScrollPreference } from './easedScroll';
import { chooseColumnTarget, moveFocusToColumn, pageScrollColumn, type ColumnTargetInput } from './focusMoves';

const base: ColumnTargetInput = {
  visible: [0, 1, 2, 3],
  itemIds: ['a', 'b', 'c', 'd'],
  onScreen: [
    { itemIndex: 1, middle: 150 },
    { itemIndex: 2, middle: 300 },
  ],
  fromMiddle: 280,
  fromPosition: 0,
};

describe('the card that takes focus in another column', () => {
  it.each([
    { what: 'the requested card first', input: { requestedId: 'd', rememberedId: 'a' }, target: { itemIndex: 3, remembered: false } },
    { what: 'then the card remembered there', input: { rememberedId: 'a' }, target: { itemIndex: 0, remembered: true } },
    { what: 'a remembered card the filter hides is passed over', input: { rememberedId: 'a', visible: [1, 2, 3] }, target: { itemIndex: 2, remembered: false } },
    { what: 'then the card on screen nearest to the previous card', input: {}, target: { itemIndex: 2, remembered: false } },
    { what: 'with nothing on screen, the same position', input: { onScreen: [], fromPosition: 2 }, target: { itemIndex: 2, remembered: false } },
    { what: 'the same position, clamped', input: { onScreen: [], fromPosition: 9 }, target: { itemIndex: 3, remembered: false } },
    { what: 'from a column with nothing remembered, the column itself', input: { onScreen: [], fromMiddle: null, fromPosition: null }, target: { itemIndex: null, remembered: false } },
    { what: 'an empty column takes focus itself', input: { visible: [], itemIds: [], rememberedId: 'a' }, target: { itemIndex: null, remembered: false } },
  ])('$what', ({ input, target }) => {
    expect(chooseColumnTarget({ ...base, ...input })).toEqual(target);
  });
});

describe('moving focus back and forth between two columns', () => {
  afterEach(() => {
    document.body.innerHTML = '';
    setSmoothScrollPreference(null);
    vi.useRealTimers();
  });

  // Two columns whose cards are laid out 100 px apart, each in a scroll area starting at y = 0.
  function board() {
    const doc = documentFrom('# Plot\n\n## One\n\n* a\n* b\n* c\n\n## Two\n\n* d\n* e\n* f\n');
    const areas: HTMLElement[] = [];
    const row = document.createElement('div');
    row.dataset.columnsArea = '';
    row.getBoundingClientRect = () => DOMRect.fromRect({ x: 0, y: 0, width: 1000, height: 300 });
    row.scrollTo = () => undefined;
    document.body.append(row);
    doc.boards[0]!.columns.forEach((column, columnIndex) => {
      const root = document.createElement('section');
      root.dataset.boardColumn = '';
      root.dataset.columnIndex = String(columnIndex);
      root.tabIndex = 0;
      const area = document.createElement('div');
      area.dataset.columnScroll = '';
      Object.defineProperty(area, 'clientHeight', { value: 250 });
      Object.defineProperty(area, 'scrollHeight', { value: 2000 });
      area.getBoundingClientRect = () => DOMRect.fromRect({ x: columnIndex * 300, y: 0, width: 280, height: 250 });
      column.items.forEach((card, itemIndex) => {
        const el = document.createElement('div');
        el.dataset.cardId = card.id;
        el.dataset.itemIndex = String(itemIndex);
        el.tabIndex = 0;
        el.getBoundingClientRect = () => DOMRect.fromRect({ x: columnIndex * 300, y: itemIndex * 100 - area.scrollTop, width: 280, height: 80 });
        area.append(el);
      });
      root.append(area);
      row.append(root);
      areas.push(area);
    });
    return { doc, areas };
  }

  it('comes back to the same card at the same height', () => {
    vi.useFakeTimers({ toFake: ['requestAnimationFrame'] });
    setSmoothScrollPreference({ enabled: false, smoothness: 55 });
    const { doc, areas } = board();
    let state = { ...initialDocumentWindowState(), boards: doc.boards, activeBoard: 0, focusedColumnIndex: 0, focusedItemIndex: 1 as number | null };
    const dispatch = (a: DocumentWindowAction) => {
      if (a.type !== 'SET_FOCUS') return;
      const column = doc.boards[0]!.columns[a.columnIndex]!;
      const card = a.itemIndex === null ? null : column.items[a.itemIndex]!;
      state = { ...state, focusedColumnIndex: a.columnIndex, focusedItemIndex: a.itemIndex, lastFocusedItemIdByColumnId: card ? { ...state.lastFocusedItemIdByColumnId, [column.id]: card.id } : state.lastFocusedItemIdByColumnId };
    };
    dispatch({ type: 'SET_FOCUS', columnIndex: 0, itemIndex: 1 });
    const cardEl = (col: number, item: number) => areas[col]!.querySelector<HTMLElement>(`[data-item-index="${item}"]`)!;
    const from = (col: number) => ({ columnIndex: col, cardId: doc.boards[0]!.columns[col]!.items[state.focusedItemIndex!]!.id, element: cardEl(col, state.focusedItemIndex!) });

    // Card b sits 100 px below the top of column One; the column then scrolls away meanwhile.
    moveFocusToColumn(state, dispatch, 1, from(0));
    vi.runAllTimers();
    expect(state.focusedItemIndex).toBe(1);
    areas[0]!.scrollTop = 60;
    moveFocusToColumn(state, dispatch, 0, from(1));
    vi.runAllTimers();
    expect([state.focusedColumnIndex, state.focusedItemIndex]).toEqual([0, 1]);
    expect(cardEl(0, 1).getBoundingClientRect().top).toBe(100);
    expect(document.activeElement).toBe(cardEl(0, 1));
  });

  it('a page is four fifths of the visible height', () => {
    setSmoothScrollPreference({ enabled: false, smoothness: 55 });
    const { areas } = board();
    pageScrollColumn(areas[0]!, 'down');
    expect(areas[0]!.scrollTop).toBe(200);
    pageScrollColumn(areas[0]!, 'up');
    expect(areas[0]!.scrollTop).toBe(0);
  });
});
