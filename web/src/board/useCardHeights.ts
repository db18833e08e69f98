// Measured card heights of a column, for windowed rendering. A change of a pixel or more
// re-renders the column; smaller changes are noise.
import { useCallback, useEffect, useRef, useState } from 'react';

export function useCardHeights(enabled: boolean) {
  const heights = useRef(new Map<string, number>());
  const [version, setVersion] = useState(0);
  const observer = useRef<ResizeObserver | null>(null);
  const elements = useRef(new Map<Element, string>());

  useEffect(() => {
    if (!enabled || typeof ResizeObserver === 'undefined') return;
    const ro = new ResizeObserver((entries) => {
      let changed = false;
      for (const entry of entries) {
        const id = elements.current.get(entry.target);
        if (!id) continue;
        const h = entry.contentRect.height;
        const before = heights.current.get(id);
        if (before === undefined || Math.abs(before - h) >= 1) {
          heights.current.set(id, h);
          changed = true;
        }
      }
      if (changed) setVersion((v) => v + 1);
    });
    observer.current = ro;
    for (const element of elements.current.keys()) ro.observe(element);
    return () => {
      ro.disconnect();
      observer.current = null;
    };
  }, [enabled]);

  /** A ref callback for the card with this id. */
  const measure = useCallback((id: string) => (node: HTMLElement | null) => {
    for (const [element, known] of elements.current) {
      if (known === id && element !== node) {
        observer.current?.unobserve(element);
        elements.current.delete(element);
      }
    }
    if (!node) return;
    elements.current.set(node, id);
    observer.current?.observe(node);
  }, []);

  return { heights: heights.current, measured: heights.current.size > 0, version, measure };
}
