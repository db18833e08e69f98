import { act, render, renderHook } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it } from 'vitest';
import { defaultPreferences } from '../model/preferences';
import { usePanelLayout } from './usePanelLayout';
import { useRememberedWidth } from './useRememberedWidth';

const KEY = 'tessmarch.storyMap.readerWidth';
const initialWidth = window.innerWidth;
const observed: { element: Element; callback: ResizeObserverCallback }[] = [];
const original = globalThis.ResizeObserver;

beforeEach(() => {
  observed.length = 0;
  globalThis.ResizeObserver = class {
    constructor(private readonly callback: ResizeObserverCallback) {}
    observe(element: Element) {
      observed.push({ element, callback: this.callback });
    }
    unobserve() {}
    disconnect() {}
  } as unknown as typeof ResizeObserver;
});
afterEach(() => {
  globalThis.ResizeObserver = original;
  Object.defineProperty(window, 'innerWidth', { configurable: true, value: initialWidth });
  window.localStorage.clear();
});

function Pane({ placed }: { placed: number }) {
  const ref = useRememberedWidth<HTMLElement>('reader', placed);
  return <aside ref={ref} data-testid="pane" style={{ width: placed }} />;
}

/** The browser's resize handle writes the pane's inline width; the observer then hears of it. */
function dragHandleTo(width: string) {
  const { element, callback } = observed[0]!;
  (element as HTMLElement).style.width = width;
  act(() => callback([], {} as ResizeObserver));
}

const readerWidth = () => {
  const view = { ...defaultPreferences().view, outline: false, inspector: false, library: false, selections: false, cues: false, reader: true };
  return renderHook(() => usePanelLayout(view)).result.current.get('reader');
};

describe('the linear view width set by its handle', () => {
  it('is stored and comes back when the map opens again', () => {
    Object.defineProperty(window, 'innerWidth', { configurable: true, value: 1600 });
    const { unmount } = render(<Pane placed={360} />);
    dragHandleTo('512px');
    unmount();
    expect(window.localStorage.getItem(KEY)).toBe('512');
    expect(readerWidth()).toBe(512);
  });

  it.each([
    ['the width the layout gave is not stored', '360px', null],
    ['a width under the minimum is stored as the minimum', '90px', '140'],
    ['a fractional width is rounded', '433.6px', '434'],
  ])('%s', (_name, dragged, stored) => {
    render(<Pane placed={360} />);
    dragHandleTo(dragged);
    expect(window.localStorage.getItem(KEY)).toBe(stored);
  });

  it('a new width from the layout, as when the window narrows, leaves the stored one alone', () => {
    window.localStorage.setItem(KEY, '600');
    const { rerender } = render(<Pane placed={600} />);
    rerender(<Pane placed={300} />);
    act(() => observed[0]!.callback([], {} as ResizeObserver));
    expect(window.localStorage.getItem(KEY)).toBe('600');
  });
});
