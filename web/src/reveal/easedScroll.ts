// One eased scroller per scroll area, shared by reveals, page scrolls and the smooth wheel: a
// request sets a target and each frame covers a share of the remaining way.
import { clampScrollTarget, EasedScroller } from '../board/model/smoothWheel';

export interface SmoothScrollPreference {
  enabled: boolean;
  smoothness: number;
}

const DEFAULT_EASE = 0.2;
const scrollers = new WeakMap<HTMLElement, EasedScroller>();
let preference: SmoothScrollPreference | null = null;

/** The window's smooth-scroll preference, as the workspace reads it. */
export function setSmoothScrollPreference(next: SmoothScrollPreference | null): void {
  preference = next;
}

export function easeFactor(pref: SmoothScrollPreference | null = preference): number {
  return pref ? 0.34 - (pref.smoothness / 100) * 0.22 : DEFAULT_EASE;
}

export function reducedMotion(): boolean {
  if (preference && !preference.enabled) return true;
  return typeof matchMedia === 'function' && matchMedia('(prefers-reduced-motion: reduce)').matches;
}

export function scrollerFor(element: HTMLElement): EasedScroller {
  let scroller = scrollers.get(element);
  if (!scroller) {
    scroller = new EasedScroller(element, () => easeFactor());
    scrollers.set(element, scroller);
    // A pointer press stops the motion where it is.
    element.addEventListener('pointerdown', () => scroller!.stop(), { passive: true });
  }
  return scroller;
}

/** Scrolls the element to a vertical position, eased unless motion should be reduced. */
export function smoothScrollTo(element: HTMLElement, top: number, smooth = true): void {
  const target = clampScrollTarget(top, element.scrollHeight, element.clientHeight);
  const scroller = scrollerFor(element);
  if (!smooth || reducedMotion()) {
    scroller.stop();
    element.scrollTop = target;
    return;
  }
  scroller.scrollTo(target);
}

/** Scrolls by an amount, building on the current target while a motion runs. */
export function smoothScrollBy(element: HTMLElement, delta: number, smooth = true): void {
  const scroller = scrollerFor(element);
  smoothScrollTo(element, (scroller.animating ? scroller.goal : element.scrollTop) + delta, smooth);
}
