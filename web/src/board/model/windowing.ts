// Windowed rendering of long columns: which run of cards to render for the scroll position, with
// spacers standing for the rest.

// A column of more cards than two views hold is windowed: each card drawn costs the opening.
export const WINDOWING_THRESHOLD = 40;
export const WINDOW_OVERSCAN_PX = 600;
export const ESTIMATED_CARD_HEIGHT = 96;

export interface WindowInput {
  /** The shown items in order; `groupStart` is the position of the item's group card, if any. */
  items: ReadonlyArray<{ id: string; groupStart: number | null }>;
  heights: ReadonlyMap<string, number>;
  /** False until the column has measured any card. */
  measured: boolean;
  scrollTop: number;
  viewportHeight: number;
  focusedId: string | null;
}

export interface CardWindow {
  start: number;
  /** Exclusive. */
  end: number;
  spacerBefore: number;
  spacerAfter: number;
}

const heightOf = (input: WindowInput, index: number) => input.heights.get(input.items[index]!.id) ?? ESTIMATED_CARD_HEIGHT;

/** The whole column rendered: short columns, read mode and limited columns. */
export function fullWindow(count: number): CardWindow {
  return { start: 0, end: count, spacerBefore: 0, spacerAfter: 0 };
}

function groupEnd(input: WindowInput, index: number): number {
  const head = input.items[index]?.groupStart ?? index;
  let end = index + 1;
  while (end < input.items.length && input.items[end]!.groupStart === head) end++;
  return end;
}

export function computeWindow(input: WindowInput): CardWindow {
  const count = input.items.length;
  if (count === 0) return fullWindow(0);
  let start: number;
  let end: number;
  if (!input.measured) {
    // Before anything is measured, only what fills the view at the estimated height: every card
    // drawn now costs the opening, and the measured window that follows adds the rest.
    start = 0;
    end = Math.min(count, Math.max(1, Math.ceil(input.viewportHeight / ESTIMATED_CARD_HEIGHT)));
  } else {
    const top = input.scrollTop - WINDOW_OVERSCAN_PX;
    const bottom = input.scrollTop + input.viewportHeight + WINDOW_OVERSCAN_PX;
    start = count;
    end = 0;
    let y = 0;
    for (let i = 0; i < count; i++) {
      const h = heightOf(input, i);
      if (y + h >= top && y <= bottom) {
        start = Math.min(start, i);
        end = i + 1;
      }
      y += h;
    }
    if (start >= end) {
      start = Math.max(0, count - 1);
      end = count;
    }
  }
  const focused = input.focusedId === null ? -1 : input.items.findIndex((item) => item.id === input.focusedId);
  if (focused !== -1) {
    start = Math.min(start, focused);
    end = Math.max(end, focused + 1);
  }
  // Whole groups: a window never starts or ends in the middle of one.
  const first = input.items[start]!;
  if (first.groupStart !== null) start = first.groupStart;
  end = groupEnd(input, end - 1);
  let spacerBefore = 0;
  for (let i = 0; i < start; i++) spacerBefore += heightOf(input, i);
  let spacerAfter = 0;
  for (let i = end; i < count; i++) spacerAfter += heightOf(input, i);
  return { start, end, spacerBefore, spacerAfter };
}
