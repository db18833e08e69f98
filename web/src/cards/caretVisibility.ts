// Keeping the caret of a growing editor inside the visible part of its column.

export const CARET_MARGIN_PX = 28;

export interface ScrollView {
  scrollTop: number;
  height: number;
}

/**
 * The scroll position that shows a caret line at `caretTop` (in the scroller's content) with a
 * margin above and below, or centred for typewriter scrolling. Unchanged when it is visible.
 */
export function scrollForCaret(view: ScrollView, caretTop: number, lineHeight: number, centred = false, margin = CARET_MARGIN_PX): number {
  if (centred) return Math.max(0, caretTop + lineHeight / 2 - view.height / 2);
  const top = caretTop - margin;
  const bottom = caretTop + lineHeight + margin;
  if (top < view.scrollTop) return Math.max(0, top);
  if (bottom > view.scrollTop + view.height) return bottom - view.height;
  return view.scrollTop;
}
