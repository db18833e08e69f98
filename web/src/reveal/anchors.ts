import { smoothScrollTo } from './easedScroll';

// The mapping between a card's source text and its rendered lines: the height of a place in the
// text inside the card, and the place shown at a height, so a reading position survives changes.

export interface RevealAnchor {
  /** Offset in the card's source text. */
  start: number;
  /** The source line at that place. */
  raw?: string;
  /** The card's text now. */
  text?: string;
}

const HEADING_OR_CUE = /^(?:#{1,6}[ \t]+|@[A-Z]+[ \t]+)/;

function spans(card: HTMLElement): Array<{ element: HTMLElement; start: number; end: number }> {
  const out: Array<{ element: HTMLElement; start: number; end: number }> = [];
  for (const element of card.querySelectorAll<HTMLElement>('[data-card-source-start]')) {
    const base = Number(element.closest<HTMLElement>('[data-card-source-offset]')?.dataset.cardSourceOffset ?? 0);
    const start = Number(element.dataset.cardSourceStart);
    const end = Number(element.dataset.cardSourceEnd ?? start);
    if (Number.isFinite(start)) out.push({ element, start: base + start, end: base + end });
  }
  return out;
}

/** Opens the collapsed story groups and sections around the element. */
function openAround(element: HTMLElement, card: HTMLElement): void {
  let node: HTMLElement | null = element.parentElement;
  while (node && node !== card) {
    if (node instanceof HTMLDetailsElement && !node.open) node.open = true;
    node = node.parentElement;
  }
}

function openGroupsCovering(card: HTMLElement, offset: number): void {
  for (const group of card.querySelectorAll<HTMLDetailsElement>('details[data-story-group-start]')) {
    const start = Number(group.dataset.storyGroupStart);
    const end = Number(group.dataset.storyGroupEnd ?? start);
    if (offset >= start && offset <= end && !group.open) group.open = true;
  }
}

function fieldOf(card: HTMLElement): HTMLTextAreaElement | null {
  return card.querySelector('textarea');
}

/** The height of a line of a text field, measured from its line count. */
function fieldLineTop(field: HTMLTextAreaElement, offset: number): number {
  const before = field.value.slice(0, Math.max(0, offset));
  const line = before.split('\n').length - 1;
  const lineHeight = parseFloat(getComputedStyle(field).lineHeight) || 20;
  return field.offsetTop + line * lineHeight - field.scrollTop;
}

/** The anchor's height below the card's top edge. */
export function anchorHeight(card: HTMLElement, anchor: RevealAnchor): number {
  const cardTop = card.getBoundingClientRect().top;
  const field = fieldOf(card);
  if (field) {
    // A leading metadata line in the field is not part of the card text.
    const skip = anchor.text !== undefined && field.value.endsWith(anchor.text) ? field.value.length - anchor.text.length : 0;
    return fieldLineTop(field, anchor.start + skip);
  }
  if (!anchor.raw) return 0;
  const all = spans(card);
  const lineEnd = anchor.start + anchor.raw.length;
  const onLine = all.find((s) => s.start >= anchor.start && s.start <= lineEnd);
  if (onLine) {
    openAround(onLine.element, card);
    const host = onLine.element.closest<HTMLElement>('h1, h2, h3, h4, h5, h6, summary') ?? onLine.element;
    return host.getBoundingClientRect().top - cardTop;
  }
  const marker = HEADING_OR_CUE.exec(anchor.raw);
  const offset = anchor.start + (marker ? marker[0].length : 0);
  openGroupsCovering(card, offset);
  let nearest: HTMLElement | null = null;
  let distance = Number.POSITIVE_INFINITY;
  for (const s of spans(card)) {
    const d = offset < s.start ? s.start - offset : offset > s.end ? offset - s.end : 0;
    if (d < distance) {
      distance = d;
      nearest = s.element;
    }
  }
  return nearest ? nearest.getBoundingClientRect().top - cardTop : 0;
}

/** The source offset shown at a height below the card's top edge, or null. */
export function captureReadingAnchor(card: HTMLElement, text: string, height: number): number | null {
  const cardTop = card.getBoundingClientRect().top;
  const field = fieldOf(card);
  if (field) {
    const lineHeight = parseFloat(getComputedStyle(field).lineHeight) || 20;
    const line = Math.max(0, Math.floor((height - field.offsetTop + field.scrollTop) / lineHeight));
    const lines = field.value.split('\n');
    const skip = field.value.endsWith(text) ? field.value.length - text.length : 0;
    let offset = 0;
    for (let i = 0; i < Math.min(line, lines.length - 1); i++) offset += lines[i]!.length + 1;
    return Math.max(0, offset - skip);
  }
  let found: number | null = null;
  for (const s of spans(card)) {
    if (s.element.getBoundingClientRect().top - cardTop <= height) found = s.start;
  }
  return found;
}

/** Scrolls the card's column so that the anchor lies 28 pixels below the column's top edge. */
export function scrollAnchorIntoView(card: HTMLElement, anchor: RevealAnchor): void {
  const area = card.closest<HTMLElement>('[data-column-scroll]');
  if (!area) return;
  const height = anchorHeight(card, anchor);
  const delta = card.getBoundingClientRect().top + height - area.getBoundingClientRect().top - 28;
  // At once, and any eased motion still running in the column is dropped.
  smoothScrollTo(area, area.scrollTop + delta, false);
}
