// A cue chosen in the Cues panel, found again in its passage of the linear view: the collapsed
// groups and sections around it opened, the cue marked, and the pane scrolled to it.
import type { CueKind } from '../story-tools/cues';
import { readerScroller } from './scrollKeeping';

export const CUE_MARK = 'data-cue-marked';
/** How far below the pane's top edge the cue comes to rest. */
export const CUE_TOP_MARGIN = 28;

export interface CueTarget {
  cardId: string;
  kind: CueKind;
  type: string;
  text: string;
  /** How many cues of the same kind, type and text come before it in its card. */
  ordinal: number;
}

// Rendered text and the cue's source text compared without Markdown emphasis or spacing.
function comparable(text: string): string {
  return text.replace(/[*_`~]/g, '').replace(/\s+/g, ' ').trim();
}

function textWithoutLabel(el: Element): string {
  let out = '';
  for (const child of el.childNodes) {
    if (child instanceof Element && child.classList.contains('kanban-cue-label')) continue;
    out += child.textContent ?? '';
  }
  return out;
}

function candidatesOf(passage: HTMLElement, cue: CueTarget): { element: HTMLElement; text: string }[] {
  if (cue.kind === 'group') {
    return [...passage.querySelectorAll<HTMLElement>('details.kanban-fold-group > summary')].map((element) => ({ element, text: element.textContent ?? '' }));
  }
  const selector = cue.kind === 'inline' ? '.kanban-cue-inline' : '.kanban-cue';
  return [...passage.querySelectorAll<HTMLElement>(selector)]
    .filter((element) => element.dataset.cueType === cue.type)
    .map((element) => ({ element, text: element.querySelector('.kanban-cue-body')?.textContent ?? textWithoutLabel(element) }));
}

/** The cue's element in the passage; the first of its type when its text is drawn differently. */
export function cueElementIn(passage: HTMLElement, cue: CueTarget): HTMLElement | null {
  const all = candidatesOf(passage, cue);
  const wanted = comparable(cue.text);
  const same = all.filter((c) => comparable(c.text) === wanted);
  if (same.length > 0) return same[Math.min(cue.ordinal, same.length - 1)]!.element;
  return all[0]?.element ?? null;
}

/** Shows the cue in its passage (the passage itself when the cue is not drawn) and answers it. */
export function showCue(passage: HTMLElement, cue: CueTarget): HTMLElement {
  const target = cueElementIn(passage, cue) ?? passage;
  for (let node = target.parentElement; node && node !== passage.parentElement; node = node.parentElement) {
    if (node instanceof HTMLDetailsElement && !node.open) node.open = true;
  }
  const list = passage.parentElement ?? passage;
  for (const marked of list.querySelectorAll(`[${CUE_MARK}]`)) marked.removeAttribute(CUE_MARK);
  target.setAttribute(CUE_MARK, 'true');
  const scroller = readerScroller(passage);
  if (scroller) {
    const delta = target.getBoundingClientRect().top - scroller.getBoundingClientRect().top - CUE_TOP_MARGIN;
    scroller.scrollTop = Math.max(0, scroller.scrollTop + delta);
  }
  return target;
}
