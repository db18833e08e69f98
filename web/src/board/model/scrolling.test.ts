import { describe, expect, it, vi } from 'vitest';
import { EasedScroller, leaveWheelToSystem, wheelStep, clampScrollTarget } from './smoothWheel';
import { computeWindow, type WindowInput } from './windowing';

const wheel = (deltaY: number, deltaMode = 0, extra: Partial<WheelEvent> = {}) => ({
  deltaX: 0,
  deltaY,
  deltaMode,
  ctrlKey: false,
  metaKey: false,
  shiftKey: false,
  ...extra,
});

describe('smooth wheel scrolling', () => {
  it.each([
    { name: 'a trackpad step', event: wheel(3), system: true },
    { name: 'a fractional trackpad step', event: wheel(2.5), system: false },
    { name: 'a mouse wheel notch in pixels', event: wheel(100), system: false },
    { name: 'a line step', event: wheel(1, 1), system: false },
    { name: 'a mostly horizontal gesture', event: { ...wheel(20), deltaX: 40 }, system: true },
    { name: 'with Ctrl (zoom)', event: wheel(100, 0, { ctrlKey: true }), system: true },
    { name: 'with Shift', event: wheel(100, 0, { shiftKey: true }), system: true },
  ])('$name goes to the system: $system', ({ event, system }) => {
    expect(leaveWheelToSystem(event)).toBe(system);
  });

  it.each([
    { event: wheel(3, 1), factor: 1, step: 66 },
    // A page of a 500 px column is 440 px, more than one step may move.
    { event: wheel(1, 2), factor: 1, step: 260 },
    { event: wheel(100, 0), factor: 0.5, step: 50 },
    { event: wheel(-2000, 0), factor: 1, step: -260 },
  ])('a step of $event.deltaY in mode $event.deltaMode scrolls $step px', ({ event, factor, step }) => {
    expect(wheelStep(event, 500, factor)).toBeCloseTo(step);
  });

  it('keeps the target inside the scroll range', () => {
    expect(clampScrollTarget(-5, 1000, 400)).toBe(0);
    expect(clampScrollTarget(900, 1000, 400)).toBe(600);
  });
});

describe('the eased scroller', () => {
  // An element that keeps whole-pixel positions, as a web view's scroll areas do.
  function wholePixelElement(max: number) {
    let top = 0;
    return {
      get scrollTop() {
        return top;
      },
      set scrollTop(v: number) {
        top = Math.max(0, Math.min(max, Math.floor(v)));
      },
    } as unknown as HTMLElement;
  }

  it.each([
    { what: 'reaches its target on whole pixels', max: 500, target: 35, end: 35 },
    { what: 'stops where the element cannot scroll further', max: 20, target: 35, end: 20 },
  ])('$what', ({ max, target, end }) => {
    vi.useFakeTimers({ toFake: ['requestAnimationFrame'] });
    const element = wholePixelElement(max);
    const scroller = new EasedScroller(element, () => 0.2);
    scroller.scrollTo(target);
    vi.runAllTimers();
    expect(element.scrollTop).toBe(end);
    expect(scroller.animating).toBe(false);
    vi.useRealTimers();
  });
});

describe('windowed rendering', () => {
  const items = (n: number, groups: Record<number, number> = {}) =>
    Array.from({ length: n }, (_, i) => ({ id: `c${i}`, groupStart: groups[i] ?? null }));
  const input = (extra: Partial<WindowInput>): WindowInput => ({
    items: items(300),
    heights: new Map(),
    measured: true,
    scrollTop: 0,
    viewportHeight: 600,
    focusedId: null,
    ...extra,
  });

  it.each([
    { viewportHeight: 600, end: 7 },
    { viewportHeight: 960, end: 10 },
    { viewportHeight: 0, end: 1 },
  ])('renders only the first cards that fill a $viewportHeight px view before anything is measured', ({ viewportHeight, end }) => {
    const w = computeWindow(input({ measured: false, viewportHeight, scrollTop: 96 * 100 }));
    expect([w.start, w.end, w.spacerBefore]).toEqual([0, end, 0]);
    expect(w.spacerAfter).toBe((300 - end) * 96);
  });

  it('renders the viewport with 600 px on either side, spacers for the rest', () => {
    const w = computeWindow(input({ scrollTop: 96 * 100 }));
    // From 9000 px to 10800 px: the cards from the one ending past 9000 to the one starting by 10800.
    expect([w.start, w.end]).toEqual([93, 113]);
    expect(w.spacerBefore).toBe(93 * 96);
    expect(w.spacerAfter).toBe((300 - 113) * 96);
  });

  it('widens to the focused card and never cuts a group', () => {
    const groups: Record<number, number> = { 86: 85, 87: 85 };
    const w = computeWindow(input({ scrollTop: 96 * 100 - 600, items: items(300, groups), focusedId: 'c200' }));
    expect(w.start).toBe(85);
    expect(w.end).toBe(201);
  });
});
