import { act, renderHook } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { autoPanVelocity, useFrameResize } from './useFrameResize';

describe('autoPanVelocity', () => {
  const pane = { left: 100, top: 50, width: 1000, height: 600 };
  it.each([
    ['in the middle nothing moves', { x: 600, y: 350 }, { x: 0, y: 0 }],
    ['at the left edge the view moves right at full speed', { x: 100, y: 350 }, { x: 800, y: 0 }],
    ['halfway into the left zone at half speed', { x: 132, y: 350 }, { x: 400, y: 0 }],
    ['past the right edge at full speed to the left', { x: 1200, y: 350 }, { x: -800, y: 0 }],
    ['just outside the zone nothing moves', { x: 1100 - 64, y: 350 }, { x: 0, y: 0 }],
    ['in a corner both ways', { x: 100, y: 650 }, { x: 800, y: -800 }],
  ])('%s', (_name, pointer, expected) => {
    expect(autoPanVelocity(pointer, pane)).toEqual(expected);
  });

  it('narrows the zone to a quarter of a small view', () => {
    // 160 wide: the zone is 40, so 20 in is half speed and 40 in is still.
    expect(autoPanVelocity({ x: 20, y: 500 }, { left: 0, top: 0, width: 160, height: 1000 }).x).toBe(400);
    expect(autoPanVelocity({ x: 40, y: 500 }, { left: 0, top: 0, width: 160, height: 1000 }).x).toBe(0);
  });
});

describe('useFrameResize', () => {
  let viewport = { x: 0, y: 0, zoom: 1 };
  const pane = document.createElement('div');
  beforeEach(() => {
    vi.useFakeTimers({ toFake: ['requestAnimationFrame', 'cancelAnimationFrame', 'performance'] });
    viewport = { x: 0, y: 0, zoom: 1 };
    vi.spyOn(pane, 'getBoundingClientRect').mockReturnValue({ left: 0, top: 0, width: 800, height: 600, right: 800, bottom: 600, x: 0, y: 0, toJSON: () => ({}) });
  });
  afterEach(() => {
    vi.useRealTimers();
    vi.restoreAllMocks();
  });

  function setUp() {
    const options = {
      pane: () => pane,
      getViewport: () => viewport,
      setViewport: vi.fn((v: typeof viewport) => void (viewport = v)),
      restore: vi.fn(),
      onHint: vi.fn(),
      hint: 'Drag an edge or corner to resize',
    };
    const { result } = renderHook(() => useFrameResize(options));
    return { options, resize: result.current };
  }

  it('pans while the pointer is held at the right edge and moves the resize along', () => {
    const { options, resize } = setUp();
    const moves: number[] = [];
    const seen = (e: MouseEvent) => moves.push(e.clientX);
    act(() => resize.start());
    expect(options.onHint).toHaveBeenLastCalledWith('Drag an edge or corner to resize');
    window.dispatchEvent(new MouseEvent('mousemove', { clientX: 800, clientY: 300 }));
    window.addEventListener('mousemove', seen);
    act(() => vi.advanceTimersByTime(16 * 11));
    window.removeEventListener('mousemove', seen);
    // About 0.16 s at 800 pixels per second, to the left.
    expect(viewport.x).toBeLessThan(-100);
    expect(viewport.x).toBeGreaterThan(-160);
    expect(moves.length).toBeGreaterThan(0);
    expect(moves.every((x) => x === 800)).toBe(true);
    expect(resize.end()).toBe(true);
    const settled = viewport.x;
    act(() => vi.advanceTimersByTime(100));
    expect(viewport.x).toBe(settled);
    expect(options.restore).not.toHaveBeenCalled();
  });

  it.each([
    ['Escape', () => window.dispatchEvent(new KeyboardEvent('keydown', { key: 'Escape' })), true],
    ['leaving the window', () => window.dispatchEvent(new Event('blur')), true],
    ['a lost pointer', () => window.dispatchEvent(new Event('pointercancel')), true],
    ['a second pointer', () => window.dispatchEvent(Object.assign(new MouseEvent('pointerdown'), { isPrimary: false })), false],
  ])('%s cancels the resize', (_name, cancel, restoresView) => {
    const { options, resize } = setUp();
    act(() => resize.start());
    window.dispatchEvent(new MouseEvent('mousemove', { clientX: 0, clientY: 300 }));
    act(() => vi.advanceTimersByTime(16 * 6));
    const panned = viewport.x;
    expect(panned).toBeGreaterThan(0);
    const released = vi.fn();
    window.addEventListener('mouseup', released);
    act(() => cancel());
    window.removeEventListener('mouseup', released);
    expect(options.restore).toHaveBeenCalled();
    expect(released).toHaveBeenCalled();
    expect(viewport.x).toBe(restoresView ? 0 : panned);
    expect(resize.end()).toBe(false);
  });
});
