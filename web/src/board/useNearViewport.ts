// Whether an element is in view. The board registers drop targets only for cards in view: the
// drag kit copies its whole list of targets for each one added, so registering every card of a
// large board costs time that grows with the square of its size.
import { useEffect, useState, type RefObject } from 'react';

type Listener = (inView: boolean) => void;

let shared: { observer: IntersectionObserver; listeners: Map<Element, Listener> } | null = null;

function observerFor(): NonNullable<typeof shared> | null {
  if (typeof IntersectionObserver === 'undefined') return null;
  if (!shared) {
    const listeners = new Map<Element, Listener>();
    const observer = new IntersectionObserver(
      (entries) => {
        for (const entry of entries) listeners.get(entry.target)?.(entry.isIntersecting);
      },
      // A margin around the window, so a card scrolled in is a target by the time it is reached.
      { rootMargin: '300px' },
    );
    shared = { observer, listeners };
  }
  return shared;
}

/** True while the element is in or near the window; always true where nothing can tell. The
 * element is the one the ref holds once mounted, for the life of the component. */
export function useNearViewport(ref: RefObject<Element | null>): boolean {
  const [near, setNear] = useState(() => observerFor() === null);
  useEffect(() => {
    const watch = observerFor();
    const element = ref.current;
    if (!watch || !element) return;
    watch.listeners.set(element, setNear);
    watch.observer.observe(element);
    return () => {
      watch.observer.unobserve(element);
      watch.listeners.delete(element);
    };
  }, [ref]);
  return near;
}
