// "Auto-fit selected board": whenever the boards the map shows change, the view fits them (the
// active board alone while only it is shown).
import { getViewportForBounds, useReactFlow, useStore, type Viewport } from '@xyflow/react';
import { useEffect, useRef } from 'react';
import type { StoryMapLayout } from '../model/types';
import { shownBoardIds } from './boardVisibility';

export const AUTO_FIT_PADDING = 0.12;
export const AUTO_FIT_ZOOM = { min: 0.00001, max: 1 } as const;

/** The view that shows the boards with padding around them, zoomed no closer than 1. */
export function fittedViewport(layout: StoryMapLayout, ids: readonly string[], width: number, height: number): Viewport | null {
  if (ids.length === 0 || width <= 0 || height <= 0) return null;
  let left = Infinity;
  let top = Infinity;
  let right = -Infinity;
  let bottom = -Infinity;
  for (const id of ids) {
    const node = layout.nodes[id]!;
    left = Math.min(left, node.x);
    top = Math.min(top, node.y);
    right = Math.max(right, node.x + node.width);
    bottom = Math.max(bottom, node.y + node.height);
  }
  return getViewportForBounds({ x: left, y: top, width: right - left, height: bottom - top }, width, height, AUTO_FIT_ZOOM.min, AUTO_FIT_ZOOM.max, AUTO_FIT_PADDING);
}

export function AutoFitBoards(props: { layout: StoryMapLayout; enabled: boolean; activeBoardId: string | null; onFitted(viewport: Viewport): void }) {
  const flow = useReactFlow();
  const width = useStore((s) => s.width);
  const height = useStore((s) => s.height);
  const ids = props.enabled ? shownBoardIds(props.layout, props.activeBoardId) : [];
  // Fitting again on every layout change would fight the writer's own panning: only a different
  // set of boards, or the switch turned on, fits again.
  const key = props.enabled ? ids.join('\n') : null;
  const latest = useRef(props);
  latest.current = props;
  useEffect(() => {
    if (key === null) return;
    const viewport = fittedViewport(latest.current.layout, key === '' ? [] : key.split('\n'), width, height);
    if (!viewport) return;
    void flow.setViewport(viewport);
    latest.current.onFitted(viewport);
    // The pane's size is read when the boards change; resizing alone does not refit.
    // eslint-disable-next-line react-hooks/exhaustive-deps
  }, [key, flow, width > 0 && height > 0]);
  return null;
}
