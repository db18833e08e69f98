// A side pane resized by its CSS handle keeps that width on this device, under the key the
// panel layout reads its stored widths from.
import { useCallback, useEffect, useRef } from 'react';
import { PANEL_SPECS, type MapPanel } from '../story-tools/panelLayout';

export function storePanelWidth(panel: MapPanel, width: number): void {
  const spec = PANEL_SPECS[panel];
  if (!Number.isFinite(width)) return;
  try {
    window.localStorage.setItem(spec.key, String(Math.round(Math.min(spec.max, Math.max(spec.min, width)))));
  } catch {
    // A full or refused storage only loses the remembered width.
  }
}

/** A ref for the pane's element. The handle writes the element's inline width; the width the
 *  layout gave (`placed`) is not stored, so a narrow window does not overwrite the writer's choice. */
export function useRememberedWidth<E extends HTMLElement>(panel: MapPanel, placed: number | undefined) {
  const given = useRef(placed);
  given.current = placed;
  const observer = useRef<ResizeObserver | null>(null);
  const ref = useCallback(
    (element: E | null) => {
      observer.current?.disconnect();
      observer.current = null;
      if (!element || typeof ResizeObserver === 'undefined') return;
      observer.current = new ResizeObserver(() => {
        const set = parseFloat(element.style.width);
        if (Number.isFinite(set) && set !== given.current) storePanelWidth(panel, set);
      });
      observer.current.observe(element);
    },
    [panel],
  );
  useEffect(() => () => observer.current?.disconnect(), []);
  return ref;
}
