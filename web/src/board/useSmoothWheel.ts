// Eased wheel scrolling of a column while the smooth-scroll preference is on.
import { useEffect, type RefObject } from 'react';
import type { SmoothScroll } from '../document-state/viewPreferences';
import { scrollerFor } from '../reveal/easedScroll';
import { clampScrollTarget, leaveWheelToSystem, wheelStep } from './model/smoothWheel';

function prefersReducedMotion(): boolean {
  return typeof matchMedia === 'function' && matchMedia('(prefers-reduced-motion: reduce)').matches;
}

/** A text field, or a scroll area inside the column that can still move that way, scrolls itself. */
function nestedScrollTakes(target: EventTarget | null, column: HTMLElement, deltaY: number): boolean {
  let node = target instanceof Element ? target : null;
  while (node && node !== column) {
    if (node instanceof HTMLTextAreaElement || node instanceof HTMLInputElement || (node as HTMLElement).isContentEditable) return true;
    const el = node as HTMLElement;
    const style = getComputedStyle(el);
    if (/(auto|scroll)/.test(style.overflowY) && el.scrollHeight > el.clientHeight) {
      if ((deltaY < 0 && el.scrollTop > 0) || (deltaY > 0 && el.scrollTop + el.clientHeight < el.scrollHeight)) return true;
    }
    node = node.parentElement;
  }
  return false;
}

export function useSmoothWheel(ref: RefObject<HTMLElement | null>, preference: SmoothScroll): void {
  const { enabled, distance, smoothness } = preference;
  useEffect(() => {
    const element = ref.current;
    if (!element || !enabled || prefersReducedMotion()) return;
    // The column's one animator, shared with reveals and page scrolls.
    const scroller = scrollerFor(element);
    const onWheel = (event: WheelEvent) => {
      if (leaveWheelToSystem(event) || nestedScrollTakes(event.target, element, event.deltaY)) return;
      const step = wheelStep(event, element.clientHeight, distance);
      const target = clampScrollTarget(scroller.goal + step, element.scrollHeight, element.clientHeight);
      if (target === scroller.goal && !scroller.animating) return;
      event.preventDefault();
      scroller.scrollTo(target);
    };
    const stop = () => scroller.stop();
    element.addEventListener('wheel', onWheel, { passive: false });
    element.addEventListener('pointerdown', stop);
    return () => {
      scroller.stop();
      element.removeEventListener('wheel', onWheel);
      element.removeEventListener('pointerdown', stop);
    };
  }, [ref, enabled, distance, smoothness]);
}
