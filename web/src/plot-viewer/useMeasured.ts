// One measure of an element, taken when it mounts and again whenever it is resized.
import { useLayoutEffect, useRef, useState } from 'react';

export function useMeasured<T>(measure: (element: HTMLDivElement) => T, initial: T): [React.RefObject<HTMLDivElement | null>, T] {
  const ref = useRef<HTMLDivElement>(null);
  const [value, setValue] = useState(initial);
  const latest = useRef(measure);
  latest.current = measure;
  useLayoutEffect(() => {
    const element = ref.current;
    if (!element) return;
    const update = () => setValue(latest.current(element));
    update();
    if (typeof ResizeObserver === 'undefined') return;
    const observer = new ResizeObserver(update);
    observer.observe(element);
    return () => observer.disconnect();
  }, []);
  return [ref, value];
}
