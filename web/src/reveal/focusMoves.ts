// Keyboard focus moving from column to column: the card that had focus is remembered with its
// height in its column, so coming back finds the same card at the same place; a column seen for
// the first time takes the card nearest to where the eye was.
import type { Board } from '../document';
import type { DocumentWindowAction, DocumentWindowState } from '../document-state';
import { visibleItemIndices } from '../filter';
import { smoothScrollBy } from './easedScroll';
import { revealColumn } from './revealCard';
import { scrollIntoViewAmounts } from './scrollRule';

/** A page scroll moves a column by this share of its visible height. */
export const PAGE_SHARE = 0.8;

// Column id → the card last focused there and its distance from the top of the column's scroll area.
const remembered = new Map<string, { cardId: string; offset: number }>();

export interface ColumnTargetInput {
  /** Visible item indices of the column, in order. */
  visible: readonly number[];
  itemIds: readonly string[];
  requestedId?: string;
  rememberedId?: string;
  /** Cards of the column drawn inside its visible area, with their vertical middles. */
  onScreen: ReadonlyArray<{ itemIndex: number; middle: number }>;
  /** The vertical middle of the card focus comes from, and its place among its column's visible cards. */
  fromMiddle: number | null;
  fromPosition: number | null;
}

export interface ColumnTarget {
  itemIndex: number | null;
  remembered: boolean;
}

/** Which card of the new column takes focus; null leaves it on the column itself (also when
 *  focus comes from a column rather than a card and nothing is remembered). */
export function chooseColumnTarget(input: ColumnTargetInput): ColumnTarget {
  const shown = new Set(input.visible);
  const byId = (id: string | undefined) => {
    if (id === undefined) return -1;
    const index = input.itemIds.indexOf(id);
    return index >= 0 && shown.has(index) ? index : -1;
  };
  if (input.visible.length === 0) return { itemIndex: null, remembered: false };
  const requested = byId(input.requestedId);
  if (requested >= 0) return { itemIndex: requested, remembered: false };
  const kept = byId(input.rememberedId);
  if (kept >= 0) return { itemIndex: kept, remembered: true };
  const candidates = input.onScreen.filter((c) => shown.has(c.itemIndex));
  if (input.fromMiddle !== null && candidates.length > 0) {
    const from = input.fromMiddle;
    const nearest = candidates.reduce((best, c) => (Math.abs(c.middle - from) < Math.abs(best.middle - from) ? c : best));
    return { itemIndex: nearest.itemIndex, remembered: false };
  }
  if (input.fromPosition === null) return { itemIndex: null, remembered: false };
  const position = Math.max(0, Math.min(input.visible.length - 1, input.fromPosition));
  return { itemIndex: input.visible[position]!, remembered: false };
}

function columnRoot(columnIndex: number): HTMLElement | null {
  return document.querySelector<HTMLElement>(`[data-board-column][data-column-index="${columnIndex}"]`);
}

function cardIn(column: HTMLElement, itemIndex: number): HTMLElement | null {
  return column.querySelector<HTMLElement>(`[data-card-id][data-item-index="${itemIndex}"]`);
}

function focusable(card: HTMLElement): HTMLElement {
  return card.querySelector<HTMLElement>('[data-card-root], [tabindex]') ?? card;
}

/** Notes the card's height in its column, to restore when focus comes back there. */
export function rememberCardPlace(columnId: string, cardId: string, element: HTMLElement): void {
  // Measured on the card's outer box, as it is put back.
  const card = element.closest<HTMLElement>('[data-card-id]') ?? element;
  const area = card.closest<HTMLElement>('[data-column-scroll]');
  if (!area) return;
  remembered.set(columnId, { cardId, offset: card.getBoundingClientRect().top - area.getBoundingClientRect().top });
}

export function rememberedPlace(columnId: string): { cardId: string; offset: number } | undefined {
  return remembered.get(columnId);
}

export interface FocusMoveFrom {
  columnIndex: number;
  cardId: string | null;
  element: HTMLElement | null;
}

/**
 * Moves focus into a column of the active board: the requested card, else the one remembered
 * there (put back at its height), else the card nearest to the previous one, else the card at
 * the same position. A column without cards takes focus itself.
 */
export function moveFocusToColumn(
  state: Pick<DocumentWindowState, 'boards' | 'activeBoard' | 'filter' | 'filterMode' | 'collapsedGroups' | 'lastFocusedItemIdByColumnId'>,
  dispatch: (action: DocumentWindowAction) => void,
  toColumnIndex: number,
  from?: FocusMoveFrom,
  requestedId?: string,
): boolean {
  const board: Board | undefined = state.boards[state.activeBoard];
  const column = board?.columns[toColumnIndex];
  if (!board || !column) return false;
  const previous = from ? board.columns[from.columnIndex] : undefined;
  if (previous && from?.cardId && from.element) rememberCardPlace(previous.id, from.cardId, from.element);

  const root = columnRoot(toColumnIndex);
  const area = root?.querySelector<HTMLElement>('[data-column-scroll]') ?? null;
  const areaBox = area?.getBoundingClientRect();
  const onScreen: Array<{ itemIndex: number; middle: number }> = [];
  if (root && areaBox) {
    for (const el of root.querySelectorAll<HTMLElement>('[data-card-id][data-item-index]')) {
      const box = el.getBoundingClientRect();
      if (box.bottom <= areaBox.top || box.top >= areaBox.bottom) continue;
      onScreen.push({ itemIndex: Number(el.dataset.itemIndex), middle: box.top + box.height / 2 });
    }
  }
  let fromMiddle: number | null = null;
  let fromPosition: number | null = null;
  if (from?.element) {
    const box = from.element.getBoundingClientRect();
    fromMiddle = box.top + box.height / 2;
  }
  if (previous && from?.cardId) {
    const index = previous.items.findIndex((c) => c.id === from.cardId);
    fromPosition = visibleItemIndices(previous, state.filter, state.filterMode, state.collapsedGroups).indexOf(index);
    if (fromPosition < 0) fromPosition = null;
  }
  const choice = chooseColumnTarget({
    visible: visibleItemIndices(column, state.filter, state.filterMode, state.collapsedGroups),
    itemIds: column.items.map((c) => c.id),
    requestedId,
    rememberedId: state.lastFocusedItemIdByColumnId[column.id],
    onScreen,
    fromMiddle,
    fromPosition,
  });
  dispatch({ type: 'SET_FOCUS', boardIndex: state.activeBoard, columnIndex: toColumnIndex, itemIndex: choice.itemIndex });
  const cardId = choice.itemIndex === null ? null : column.items[choice.itemIndex]!.id;
  requestAnimationFrame(() => {
    const target = columnRoot(toColumnIndex);
    if (!target) return;
    revealColumn(target);
    const card = choice.itemIndex === null ? null : cardIn(target, choice.itemIndex);
    if (!card) {
      target.focus({ preventScroll: true });
      return;
    }
    focusable(card).focus({ preventScroll: true });
    const scroller = card.closest<HTMLElement>('[data-column-scroll]');
    if (!scroller) return;
    const box = card.getBoundingClientRect();
    const scrollerBox = scroller.getBoundingClientRect();
    const place = remembered.get(column.id);
    if (choice.remembered && place && place.cardId === cardId) {
      smoothScrollBy(scroller, box.top - scrollerBox.top - place.offset);
      return;
    }
    const { dy } = scrollIntoViewAmounts({
      target: { top: box.top, left: box.left, width: box.width, height: box.height },
      area: { top: scrollerBox.top, left: scrollerBox.left, width: scrollerBox.width, height: scrollerBox.height },
      block: 'nearest',
      viewportHeight: window.innerHeight,
    });
    if (dy !== 0) smoothScrollBy(scroller, dy);
  });
  return true;
}

/** Scrolls a column by a page: most of its visible height, so a few lines stay in sight. */
export function pageScrollColumn(scroller: HTMLElement, direction: 'up' | 'down'): void {
  smoothScrollBy(scroller, (direction === 'up' ? -1 : 1) * scroller.clientHeight * PAGE_SHARE);
}
