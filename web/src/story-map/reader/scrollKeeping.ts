// What the linear view's scroll position does when what it shows changes: a clicked passage keeps
// its height, else the focused passage comes into view, else the page starts at the top; and
// which page is shown.
import { anchorHeight, type RevealAnchor } from '../../reveal/anchors';

export type ReaderScroll = { kind: 'stay' } | { kind: 'keep'; id: string; top: number } | { kind: 'reveal'; id: string } | { kind: 'top' };

export interface ClickedPassage {
  id: string;
  /** Its top edge below the scrolling pane's top edge when it was clicked. */
  top: number;
}

function same(a: readonly string[], b: readonly string[]): boolean {
  return a.length === b.length && a.every((id, i) => id === b[i]);
}

export function readerScroll(previous: readonly string[] | null, next: readonly string[], clicked: ClickedPassage | null, focus: string | null): ReaderScroll {
  if (previous && same(previous, next)) return { kind: 'stay' };
  if (clicked && next.includes(clicked.id)) return { kind: 'keep', id: clicked.id, top: clicked.top };
  if (focus && next.includes(focus)) return { kind: 'reveal', id: focus };
  return { kind: 'top' };
}

export interface TurnedPage {
  sequence: string;
  focus: string | null;
  page: number;
}

/** The page holding the focused card, unless the reader turned the page for this sequence and focus. */
export function shownPage(ids: readonly string[], pageSize: number, sequence: string, focus: string | null, turned: TurnedPage | null): number {
  const pages = Math.max(1, Math.ceil(ids.length / pageSize));
  if (turned && turned.sequence === sequence && turned.focus === focus) return Math.min(Math.max(0, turned.page), pages - 1);
  const at = focus ? ids.indexOf(focus) : -1;
  return at < 0 ? 0 : Math.floor(at / pageSize);
}

/** The scroll position that brings `top` (below the pane's top edge) back to `wanted`. */
export function keptScrollTop(scrollTop: number, top: number, wanted: number): number {
  return Math.max(0, scrollTop + top - wanted);
}

/** The line of `text` holding `offset`, as an anchor of the rendered passage. */
export function lineAnchor(text: string, offset: number): RevealAnchor {
  const at = Math.max(0, Math.min(offset, text.length));
  const start = text.lastIndexOf('\n', at - 1) + 1;
  const end = text.indexOf('\n', at);
  return { start, raw: text.slice(start, end < 0 ? text.length : end), text };
}

/** The height of an offset in an open text field below the viewport's top edge. */
export function fieldOffsetTop(field: HTMLTextAreaElement, offset: number): number {
  const style = getComputedStyle(field);
  const lineHeight = parseFloat(style.lineHeight) || 20;
  const line = field.value.slice(0, Math.max(0, offset)).split('\n').length - 1;
  return field.getBoundingClientRect().top + (parseFloat(style.paddingTop) || 0) + line * lineHeight - field.scrollTop;
}

/** The height of an anchor in a rendered passage below the viewport's top edge. */
export function renderedAnchorTop(content: HTMLElement, anchor: RevealAnchor): number {
  return content.getBoundingClientRect().top + anchorHeight(content, anchor);
}

/** The element that scrolls the linear view. */
export function readerScroller(from: Element | null): HTMLElement | null {
  return from?.closest<HTMLElement>('[data-reader-scroll]') ?? null;
}
