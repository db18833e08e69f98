// Where a click in a rendered passage lies in the card's source text. Rendered text runs carry the
// source range they were drawn from; inside a run the shown characters are aligned with the
// source so escapes and entities do not shift the caret.

export interface SourceRun {
  start: number;
  end: number;
  /** The characters the run shows. */
  text: string;
}

export interface CaretHit {
  node: Node;
  offset: number;
}

/** The source offset before the run's k-th shown character. */
export function runOffsetInSource(source: string, run: SourceRun, k: number): number {
  const start = Math.max(0, Math.min(run.start, source.length));
  const end = Math.max(start, Math.min(run.end, source.length));
  const slice = source.slice(start, end);
  const wanted = Math.max(0, Math.min(k, run.text.length));
  if (slice === run.text) return start + wanted;
  let j = 0;
  for (let i = 0; i < wanted; i++) {
    const at = slice.indexOf(run.text[i]!, j);
    // A shown character the source does not hold (a typographic quote): nothing further aligns.
    if (at < 0) break;
    j = at + 1;
  }
  return start + Math.min(j, slice.length);
}

/**
 * Maps an offset in text shown instead of the card's source (a story passage with its variables
 * filled in and its speakers named) back to the source, by finding the caret's line there.
 */
export function shownOffsetInSource(shown: string, offset: number, source: string): number {
  if (shown === source) return Math.max(0, Math.min(offset, source.length));
  const at = Math.max(0, Math.min(offset, shown.length));
  const lineStart = shown.lastIndexOf('\n', at - 1) + 1;
  const lineEnd = shown.indexOf('\n', at) < 0 ? shown.length : shown.indexOf('\n', at);
  const head = shown.slice(lineStart, at);
  const tail = shown.slice(at, lineEnd);
  const whole = source.indexOf(head + tail);
  if (head + tail !== '' && whole >= 0) return whole + head.length;
  const after = tail.length >= 3 ? source.indexOf(tail) : -1;
  if (after >= 0) return after;
  const before = head.length >= 3 ? source.indexOf(head) : -1;
  if (before >= 0) return before + head.length;
  return 0;
}

/** The caret under a point, in browsers of either kind. */
export function caretHitAt(doc: Document, x: number, y: number): CaretHit | null {
  const d = doc as Document & {
    caretPositionFromPoint?(x: number, y: number): { offsetNode: Node; offset: number } | null;
    caretRangeFromPoint?(x: number, y: number): Range | null;
  };
  if (typeof d.caretPositionFromPoint === 'function') {
    const p = d.caretPositionFromPoint(x, y);
    return p ? { node: p.offsetNode, offset: p.offset } : null;
  }
  if (typeof d.caretRangeFromPoint === 'function') {
    const r = d.caretRangeFromPoint(x, y);
    return r ? { node: r.startContainer, offset: r.startOffset } : null;
  }
  return null;
}

function textBefore(element: Element, hit: CaretHit): number {
  const range = element.ownerDocument.createRange();
  range.selectNodeContents(element);
  range.setEnd(hit.node, hit.offset);
  return range.toString().length;
}

function runOf(element: HTMLElement): SourceRun {
  const start = Number(element.dataset.cardSourceStart);
  const end = Number(element.dataset.cardSourceEnd ?? start);
  return { start, end: Number.isFinite(end) ? end : start, text: element.textContent ?? '' };
}

function endsBefore(element: Element, hit: CaretHit): boolean {
  const range = element.ownerDocument.createRange();
  range.setStart(hit.node, hit.offset);
  return range.comparePoint(element, element.childNodes.length) < 0;
}

/**
 * The offset in `text` (what `content` was rendered from) of a caret inside `content`, or null
 * when the caret lies outside it. Content without tracked runs (raw text) is one run of all.
 */
export function sourceOffsetOfHit(content: HTMLElement, text: string, hit: CaretHit | null): number | null {
  if (!hit || !content.contains(hit.node)) return null;
  const runs = [...content.querySelectorAll<HTMLElement>('[data-card-source-start]')].filter((r) => Number.isFinite(Number(r.dataset.cardSourceStart)));
  if (runs.length === 0) return runOffsetInSource(text, { start: 0, end: text.length, text: content.textContent ?? '' }, textBefore(content, hit));
  const holder = hit.node instanceof Element ? hit.node : hit.node.parentElement;
  const run = holder?.closest<HTMLElement>('[data-card-source-start]');
  if (run && content.contains(run)) return runOffsetInSource(text, runOf(run), textBefore(run, hit));
  // Between runs (a list marker, an image): after the last run that ends before the caret.
  let before: HTMLElement | null = null;
  for (const r of runs) if (endsBefore(r, hit)) before = r;
  return before ? Math.min(runOf(before).end, text.length) : Math.min(runOf(runs[0]!).start, text.length);
}
