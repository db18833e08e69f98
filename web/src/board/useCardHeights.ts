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

  /** A ref callback for the card with this id; the same one on every render, so React only
   * calls it when the card's element comes or goes. */
  const callbacks = useRef(new Map<string, (node: HTMLElement | null) => void>());
  const nodes = useRef(new Map<string, HTMLElement>());
  const measure = useCallback((id: string) => {
    let callback = callbacks.current.get(id);
    if (!callback) {
      callback = (node: HTMLElement | null) => {
        const before = nodes.current.get(id);
        if (before && before !== node) {
          observer.current?.unobserve(before);
          elements.current.delete(before);
          nodes.current.delete(id);
        }
        if (!node) {
          callbacks.current.delete(id);
          return;
        }
        nodes.current.set(id, node);
        elements.current.set(node, id);
        observer.current?.observe(node);
      };
      callbacks.current.set(id, callback);
    }
    return callback;
  }, []);

  return { heights: heights.current, measured: heights.current.size > 0, version, measure };
}
