// Box selection on the canvas: React Flow draws the box, the map decides what it selects (by the
// box mode and its direction), and Escape drops the box and puts the earlier selection back.
import { useReactFlow, useStoreApi } from '@xyflow/react';
import { useCallback, useEffect, useRef } from 'react';
import type { StoryMapLayout } from '../model/types';
import { boxSelection, type MarqueeMode } from './interaction';
import type { MapSelectionStore } from './selectionStore';

interface BoxState {
  start: { x: number; y: number };
  before: string[];
  cancelled: boolean;
}

export function useBoxSelection(
  selection: MapSelectionStore,
  current: () => { layout: StoryMapLayout; visible: readonly string[]; mode: MarqueeMode },
  onHint: (hint: string | null) => void,
) {
  const flow = useReactFlow();
  const flowStore = useStoreApi();
  const box = useRef<BoxState | null>(null);

  const onSelectionStart = useCallback(() => {
    const rect = flowStore.getState().userSelectionRect;
    if (!rect) return;
    // The box's start is kept by React Flow in map units, so panning while drawing keeps it.
    box.current = { start: { x: rect.startX, y: rect.startY }, before: [...selection.getState().ids], cancelled: false };
  }, [flowStore, selection]);

  const onSelectionEnd = useCallback(
    (event: React.MouseEvent) => {
      const drawn = box.current;
      box.current = null;
      if (!drawn || drawn.cancelled) return;
      const end = flow.screenToFlowPosition({ x: event.clientX, y: event.clientY });
      const { layout, visible, mode } = current();
      const picked = boxSelection(layout, visible, { startX: drawn.start.x, startY: drawn.start.y, endX: end.x, endY: end.y }, mode);
      selection.getState().select(picked);
    },
    [flow, current, selection],
  );

  useEffect(() => {
    const onKey = (event: KeyboardEvent) => {
      const drawn = box.current;
      if (event.key !== 'Escape' || !drawn || !flowStore.getState().userSelectionActive) return;
      event.preventDefault();
      event.stopPropagation();
      drawn.cancelled = true;
      flowStore.setState({ userSelectionRect: null, userSelectionActive: false, nodesSelectionActive: false });
      selection.getState().select(drawn.before);
      onHint(null);
    };
    window.addEventListener('keydown', onKey, true);
    return () => window.removeEventListener('keydown', onKey, true);
  }, [flowStore, selection, onHint]);

  return { onSelectionStart, onSelectionEnd };
}
