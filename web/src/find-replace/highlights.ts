// Marking the matches in the rendered cards with the page's custom highlights: `find-results`
// for every match, `find-current` for the current card's, and `data-find-active` on that card.
const SKIP = 'script, style, textarea, input, button, select, [contenteditable="true"], [data-card-editor]';

interface HighlightRegistry {
  set(name: string, highlight: unknown): void;
  delete(name: string): void;
}

function registry(): HighlightRegistry | null {
  const css = (globalThis as { CSS?: { highlights?: HighlightRegistry } }).CSS;
  return css?.highlights && typeof (globalThis as { Highlight?: unknown }).Highlight === 'function' ? css.highlights : null;
}

function textRanges(root: HTMLElement, regex: RegExp): Range[] {
  const out: Range[] = [];
  const walker = document.createTreeWalker(root, NodeFilter.SHOW_TEXT, {
    acceptNode: (node) => (node.parentElement?.closest(SKIP) ? NodeFilter.FILTER_REJECT : NodeFilter.FILTER_ACCEPT),
  });
  const re = new RegExp(regex.source, regex.flags);
  for (let node = walker.nextNode(); node; node = walker.nextNode()) {
    const text = node.nodeValue ?? '';
    re.lastIndex = 0;
    let m: RegExpExecArray | null;
    while ((m = re.exec(text)) !== null) {
      if (m[0].length === 0) {
        re.lastIndex += 1;
        continue;
      }
      const range = document.createRange();
      range.setStart(node, m.index);
      range.setEnd(node, m.index + m[0].length);
      out.push(range);
    }
  }
  return out;
}

interface HighlightLike {
  clear(): void;
  add(range: Range): void;
}
const live = new Map<string, HighlightLike>();

// One highlight per name, refilled in place: the engine repaints a changed highlight, where a
// replaced one may leave the old marks drawn.
function fill(reg: HighlightRegistry, name: string, ranges: Range[]): void {
  let highlight = live.get(name);
  if (!highlight) {
    const H = (globalThis as unknown as { Highlight: new () => HighlightLike }).Highlight;
    highlight = new H();
    live.set(name, highlight);
  }
  highlight.clear();
  for (const range of ranges) highlight.add(range);
  reg.set(name, highlight);
}

export interface HighlightRequest {
  regex: RegExp | null;
  /** Ids of the cards with matches. */
  cardIds: ReadonlySet<string>;
  currentCardId: string | null;
}

/** Draws the highlights for the page as it is now; answers how many ranges it marked. */
export function paintHighlights(request: HighlightRequest): number {
  const reg = registry();
  for (const el of document.querySelectorAll('[data-find-active]')) if ((el as HTMLElement).dataset.cardId !== request.currentCardId) el.removeAttribute('data-find-active');
  if (!request.regex) {
    clearHighlights();
    return 0;
  }
  const all: Range[] = [];
  const current: Range[] = [];
  for (const card of document.querySelectorAll<HTMLElement>('[data-card-id]')) {
    const id = card.dataset.cardId!;
    if (!request.cardIds.has(id)) continue;
    if (id === request.currentCardId) {
      card.setAttribute('data-find-active', 'true');
      // Collapsed story groups holding a match open.
      for (const group of card.querySelectorAll<HTMLDetailsElement>('details:not([open])')) {
        if (textRanges(group, request.regex).length > 0) group.open = true;
      }
    }
    const ranges = textRanges(card, request.regex);
    all.push(...ranges);
    if (id === request.currentCardId) current.push(...ranges);
  }
  if (reg) {
    fill(reg, 'find-results', all);
    fill(reg, 'find-current', current);
  }
  return all.length;
}

export function clearHighlights(): void {
  const reg = registry();
  for (const name of ['find-results', 'find-current']) {
    live.get(name)?.clear();
    reg?.delete(name);
  }
  for (const el of document.querySelectorAll('[data-find-active]')) el.removeAttribute('data-find-active');
}
