// Showing one card: its board made active, the card focused, its column and the row of columns
// scrolled so that it (or a place inside it) is in view, and a short flash.
import type { Board } from '../document';
import type { DocumentWindowAction, DocumentWindowState } from '../document-state';
import { scrollAnchorIntoView, type RevealAnchor } from './anchors';
import { smoothScrollTo } from './easedScroll';
import { scrollIntoViewAmounts } from './scrollRule';

export const REVEAL_LOCALLY_EVENT = 'tessmarch:reveal-card-locally';
export const FLASH_CLASS = 'find-match-active';
export const FLASH_MS = 1600;
const FRAMES = 30;
const ANCHOR_RETRY_MS = 160;

export interface CardLocation {
  boardIndex: number;
  columnIndex: number;
  itemIndex: number;
}

export function locateCardById(boards: readonly Board[], cardId: string): CardLocation | null {
  for (let boardIndex = 0; boardIndex < boards.length; boardIndex++) {
    const columns = boards[boardIndex]!.columns;
    for (let columnIndex = 0; columnIndex < columns.length; columnIndex++) {
      const itemIndex = columns[columnIndex]!.items.findIndex((c) => c.id === cardId);
      if (itemIndex >= 0) return { boardIndex, columnIndex, itemIndex };
    }
  }
  return null;
}

export function cardElementById(cardId: string): HTMLElement | null {
  return document.querySelector<HTMLElement>(`[data-board-column] [data-card-id="${CSS.escape(cardId)}"]`);
}

function whenRendered(cardId: string, then: (element: HTMLElement) => void, frames = FRAMES): void {
  const element = cardElementById(cardId);
  if (element) return then(element);
  if (frames <= 0) return;
  requestAnimationFrame(() => whenRendered(cardId, then, frames - 1));
}

/** Brings the column into horizontal view within the row of columns. */
export function revealColumn(column: HTMLElement, smooth = true): void {
  const row = column.closest<HTMLElement>('[data-columns-area]') ?? column.parentElement;
  if (!row) return;
  const rowBox = row.getBoundingClientRect();
  const box = column.getBoundingClientRect();
  let dx: number;
  if (column.dataset.columnWidth === 'full_width') {
    dx = box.left - rowBox.left - parseFloat(getComputedStyle(row).paddingLeft || '0');
  } else {
    dx = scrollIntoViewAmounts({ target: box, area: rowBox, block: 'nearest' }).dx;
  }
  if (dx !== 0) row.scrollTo({ left: row.scrollLeft + dx, behavior: smooth ? 'smooth' : 'auto' });
}

/** Scrolls the card's column so that the card sits at the column's middle. */
export function centreCard(card: HTMLElement): void {
  const area = card.closest<HTMLElement>('[data-column-scroll]');
  const column = card.closest<HTMLElement>('[data-board-column]');
  if (column) revealColumn(column);
  if (!area) return;
  const areaBox = area.getBoundingClientRect();
  const box = card.getBoundingClientRect();
  const offset = box.top - areaBox.top + area.scrollTop;
  smoothScrollTo(area, offset - (area.clientHeight - box.height) / 2);
}

function flash(card: HTMLElement): void {
  card.classList.add(FLASH_CLASS);
  setTimeout(() => {
    card.classList.remove(FLASH_CLASS);
    delete card.dataset.revealSteady;
  }, FLASH_MS);
}

/**
 * Reveals the card; answers false when no such card exists. Any feature that shows a card goes
 * through here: find and replace, the palette, links, the story graph and play mode.
 */
export function revealCard(
  state: Pick<DocumentWindowState, 'boards' | 'activeBoard'>,
  dispatch: (action: DocumentWindowAction) => void,
  cardId: string,
  anchor?: RevealAnchor,
): boolean {
  const at = locateCardById(state.boards, cardId);
  if (!at) return false;
  if (at.boardIndex !== state.activeBoard) dispatch({ type: 'SET_ACTIVE_BOARD', index: at.boardIndex });
  dispatch({ type: 'SET_ACTIVE_PANEL', panel: 'main' });
  dispatch({ type: 'SET_FOCUS', boardIndex: at.boardIndex, columnIndex: at.columnIndex, itemIndex: at.itemIndex });
  const local = new CustomEvent(REVEAL_LOCALLY_EVENT, { detail: { cardId }, cancelable: true });
  if (!window.dispatchEvent(local)) return true;
  whenRendered(cardId, (card) => {
    if (!anchor) {
      centreCard(card);
    } else {
      card.dataset.revealSteady = 'true';
      const column = card.closest<HTMLElement>('[data-board-column]');
      if (column) revealColumn(column, false);
      scrollAnchorIntoView(card, anchor);
      // Content may still be loading: once more a little later.
      setTimeout(() => card.isConnected && scrollAnchorIntoView(card, anchor), ANCHOR_RETRY_MS);
    }
    flash(card);
  });
  return true;
}
