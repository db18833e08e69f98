import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import type { MapViewport } from '../model/types';
import type { ScrollMode } from '../model/preferences';
import { decideWheel, type Precision, type WheelFacts } from './decision';
import { GESTURE_IDLE_MS, PROBE_WAIT_MS, WheelController } from './wheelController';

describe('pan or zoom', () => {
  const pixel: WheelFacts = { deltaX: 0, deltaY: 4, deltaMode: 0, shiftKey: false };
  it.each<[string, Partial<WheelFacts>, ScrollMode, Precision, 'pan' | 'zoom']>([
    ['a fixed mode decides alone', {}, 'zoom', true, 'zoom'],
    ['pan mode pans a wheel', { wheelDeltaY: -120 }, 'pan', false, 'pan'],
    ['no vertical delta pans', { deltaY: 0, deltaX: 3 }, 'auto', false, 'pan'],
    ['a horizontal part pans', { deltaX: 1 }, 'auto', false, 'pan'],
    ['Shift pans', { shiftKey: true }, 'auto', false, 'pan'],
    ['a non-finite delta pans', { deltaY: Number.NaN }, 'auto', false, 'pan'],
    ['a precise device pans', {}, 'auto', true, 'pan'],
    ['a coarse device zooms', {}, 'auto', false, 'zoom'],
    ['unknown: line deltas zoom', { deltaMode: 1 }, 'auto', null, 'zoom'],
    ['unknown: page deltas zoom', { deltaMode: 2 }, 'auto', null, 'zoom'],
    ['unknown: notches of 120 zoom', { wheelDeltaY: -240 }, 'auto', null, 'zoom'],
    ['unknown: the older wheelDelta counts too', { wheelDelta: 120 }, 'auto', null, 'zoom'],
    ['unknown: other pixel deltas pan', { wheelDeltaY: -7 }, 'auto', null, 'pan'],
  ])('%s', (_name, facts, mode, precision, expected) => {
    expect(decideWheel({ ...pixel, ...facts }, mode, precision)).toBe(expected);
  });
});

describe('the wheel controller', () => {
  let surface: HTMLDivElement;
  let viewport: MapViewport;
  let ends: MapViewport[];
  let asked: number;
  let answer: (event: WheelEvent) => Promise<Precision>;
  let controller: WheelController;
  let mode: ScrollMode;

  function wheel(init: WheelEventInit & { wheelDeltaY?: number }, target: Element = surface): WheelEvent {
    const event = new WheelEvent('wheel', { bubbles: true, cancelable: true, clientX: 100, clientY: 100, ...init });
    if (init.wheelDeltaY !== undefined) Object.defineProperty(event, 'wheelDeltaY', { value: init.wheelDeltaY });
    target.dispatchEvent(event);
    return event;
  }

  function gesture(type: string, scale: number): void {
    const event = new Event(type, { bubbles: true, cancelable: true }) as Event & { scale: number; clientX: number; clientY: number };
    Object.assign(event, { scale, clientX: 100, clientY: 100 });
    surface.dispatchEvent(event);
  }

  function start(probe = true) {
    controller = new WheelController({
      surface,
      getViewport: () => viewport,
      setViewport: (v) => (viewport = v),
      onEnd: (v) => ends.push(v),
      scrollMode: () => mode,
      apple: false,
      probe,
      byUser: () => true,
      now: () => Date.now(),
      askSource: (event) => {
        asked++;
        return answer(event);
      },
      requestFrame: (run) => {
        run();
        return 0;
      },
      cancelFrame: () => undefined,
    });
  }

  beforeEach(() => {
    vi.useFakeTimers();
    surface = document.createElement('div');
    document.body.appendChild(surface);
    viewport = { x: 0, y: 0, zoom: 1 };
    ends = [];
    asked = 0;
    mode = 'auto';
    answer = () => Promise.resolve(false);
  });

  afterEach(() => {
    controller.dispose();
    surface.remove();
    vi.useRealTimers();
  });

  it('asks the desktop, then zooms for a wheel with notches and reports the gesture’s end', async () => {
    start();
    const event = wheel({ deltaY: 100 });
    expect(event.defaultPrevented).toBe(true);
    expect(asked).toBe(1);
    expect(viewport.zoom).toBe(1);
    await vi.advanceTimersByTimeAsync(0);
    expect(viewport.zoom).toBeCloseTo(2 ** -0.2);
    await vi.advanceTimersByTimeAsync(GESTURE_IDLE_MS);
    expect(ends).toEqual([viewport]);
  });

  it('pans for a touchpad', async () => {
    answer = () => Promise.resolve(true);
    start();
    wheel({ deltaY: 30 });
    await vi.advanceTimersByTimeAsync(0);
    expect(viewport).toEqual({ x: 0, y: -30, zoom: 1 });
  });

  it('handles events queued behind a slow answer as unmatched once 120 ms have passed', async () => {
    answer = () => new Promise((resolve) => setTimeout(() => resolve(false), 500));
    start();
    wheel({ deltaY: 10 });
    wheel({ deltaY: 10 });
    expect(asked).toBe(1);
    await vi.advanceTimersByTimeAsync(PROBE_WAIT_MS - 1);
    expect(viewport.y).toBe(0);
    await vi.advanceTimersByTimeAsync(1);
    // Unmatched pixel deltas pan; the late answer changes nothing.
    expect(viewport).toEqual({ x: 0, y: -20, zoom: 1 });
    await vi.advanceTimersByTimeAsync(500);
    expect(viewport).toEqual({ x: 0, y: -20, zoom: 1 });
  });

  it.each([
    ['a horizontal scroll', { deltaX: 5, deltaY: 2 }, 'auto', true],
    ['a fixed scroll mode', { deltaY: 5 }, 'zoom', true],
    ['a Ctrl-wheel zoom', { deltaY: 5, ctrlKey: true }, 'auto', true],
    ['a shell that cannot tell', { deltaY: 5 }, 'auto', false],
  ] as const)('never asks for %s', (_name, init, scrollMode, probe) => {
    mode = scrollMode;
    start(probe);
    wheel(init);
    expect(asked).toBe(0);
  });

  it('leaves wheels over text entry and buttons to the page, but not over the minimap', () => {
    start(false);
    const input = surface.appendChild(document.createElement('textarea'));
    const button = surface.appendChild(document.createElement('button'));
    const minimap = surface.appendChild(document.createElement('div'));
    minimap.className = 'story-map-minimap';
    const mapButton = minimap.appendChild(document.createElement('button'));
    expect(wheel({ deltaY: 5 }, input).defaultPrevented).toBe(false);
    expect(wheel({ deltaY: 5 }, button).defaultPrevented).toBe(false);
    expect(wheel({ deltaY: 5 }, mapButton).defaultPrevented).toBe(true);
  });

  it('lets an applying pinch zoom alone, and ignores its Ctrl-wheel twins for 180 ms after', async () => {
    start(false);
    gesture('gesturestart', 1);
    gesture('gesturechange', 2);
    expect(viewport.zoom).toBeCloseTo(2);
    wheel({ deltaY: 50, ctrlKey: true });
    expect(viewport.zoom).toBeCloseTo(2);
    gesture('gestureend', 2);
    expect(ends).toHaveLength(1);
    wheel({ deltaY: 50, ctrlKey: true });
    expect(viewport.zoom).toBeCloseTo(2);
    await vi.advanceTimersByTimeAsync(GESTURE_IDLE_MS + 1);
    wheel({ deltaY: 50, ctrlKey: true });
    expect(viewport.zoom).toBeLessThan(2);
  });

  it('a pinch right after a Ctrl-wheel zoom does not apply: its Ctrl-wheel events carry it', async () => {
    start(false);
    wheel({ deltaY: -50, ctrlKey: true });
    const afterWheel = viewport.zoom;
    gesture('gesturestart', 1);
    gesture('gesturechange', 3);
    expect(viewport.zoom).toBe(afterWheel);
    // Plain wheel events meanwhile are duplicates; Ctrl-wheel ones still zoom.
    wheel({ deltaY: 40 });
    expect(viewport.zoom).toBe(afterWheel);
    wheel({ deltaY: -50, ctrlKey: true });
    expect(viewport.zoom).toBeGreaterThan(afterWheel);
  });

  it('Ctrl+Shift pans vertically only; Shift alone pans sideways off macOS', () => {
    start(false);
    wheel({ deltaY: 0, deltaX: 12, ctrlKey: true, shiftKey: true });
    expect(viewport).toEqual({ x: 0, y: -12, zoom: 1 });
    controller.endGesture();
    wheel({ deltaY: 9, shiftKey: true });
    expect(viewport).toEqual({ x: -9, y: -12, zoom: 1 });
  });
});
