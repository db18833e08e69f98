// The map's wheel and platform pinches go through the map's own wheel controller (pan or zoom by
// device and scroll mode) rather than React Flow's zoom on scroll.
import { useReactFlow, type Viewport } from '@xyflow/react';
import { useEffect, useRef, type RefObject } from 'react';
import { inDesktopShell } from '../../bridge';
import type { ScrollMode } from '../model/preferences';
import { isApplePlatform } from '../../shortcuts';
import { askScrollSource, wheelEventTime, WheelController } from '../wheel';

export interface MapWheelOptions {
  scrollMode(): ScrollMode;
  /** The first move of a wheel or pinch gesture. */
  onStart?(): void;
  /** The end of a wheel or pinch gesture that moved the view. */
  onEnd(viewport: Viewport): void;
}

/** Attaches the controller to `surface`; the answer is true while one of its gestures moves the view. */
export function useMapWheel(surface: RefObject<HTMLElement | null>, options: MapWheelOptions): RefObject<boolean> {
  const flow = useReactFlow();
  const latest = useRef(options);
  latest.current = options;
  const moving = useRef(false);
  useEffect(() => {
    const element = surface.current;
    if (!element) return;
    const apple = isApplePlatform();
    const controller = new WheelController({
      surface: element,
      getViewport: () => flow.getViewport(),
      setViewport: (viewport) => {
        if (!moving.current) latest.current.onStart?.();
        moving.current = true;
        void flow.setViewport(viewport);
      },
      onEnd: (viewport) => {
        moving.current = false;
        latest.current.onEnd(viewport);
      },
      scrollMode: () => latest.current.scrollMode(),
      apple,
      probe: apple && inDesktopShell(),
      askSource: (event) => askScrollSource(wheelEventTime(event)),
    });
    return () => controller.dispose();
  }, [flow, surface]);
  return moving;
}
