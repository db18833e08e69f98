import { fireEvent, render, screen } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { useLongPress } from './useLongPress';

function Target({ onOpen }: { onOpen: (p: { x: number; y: number }) => void }) {
  const press = useLongPress({ onOpen });
  return (
    <div data-testid="target" {...press}>
      card
    </div>
  );
}

beforeEach(() => vi.useFakeTimers());
afterEach(() => vi.useRealTimers());

const down = (el: Element, pointerType: string, x = 10, y = 10) =>
  fireEvent.pointerDown(el, { pointerType, isPrimary: true, button: 0, clientX: x, clientY: y });

describe('long press', () => {
  it('opens at the press point after the delay on touch', () => {
    const onOpen = vi.fn();
    render(<Target onOpen={onOpen} />);
    down(screen.getByTestId('target'), 'touch', 30, 40);
    vi.advanceTimersByTime(419);
    expect(onOpen).not.toHaveBeenCalled();
    vi.advanceTimersByTime(1);
    expect(onOpen).toHaveBeenCalledWith({ x: 30, y: 40 }, expect.anything());
  });

  it.each([
    { name: 'the finger moved too far', act: (el: Element) => fireEvent.pointerMove(el, { clientX: 25, clientY: 10 }) },
    { name: 'the finger lifted early', act: (el: Element) => fireEvent.pointerUp(el) },
  ])('does not open when $name', ({ act }) => {
    const onOpen = vi.fn();
    render(<Target onOpen={onOpen} />);
    const el = screen.getByTestId('target');
    down(el, 'touch');
    act(el);
    vi.advanceTimersByTime(1000);
    expect(onOpen).not.toHaveBeenCalled();
  });

  it('ignores mouse presses but opens at once on the context-menu gesture, only once after a long press', () => {
    const onOpen = vi.fn();
    render(<Target onOpen={onOpen} />);
    const el = screen.getByTestId('target');
    down(el, 'mouse');
    vi.advanceTimersByTime(1000);
    expect(onOpen).not.toHaveBeenCalled();
    fireEvent.contextMenu(el, { clientX: 5, clientY: 6 });
    expect(onOpen).toHaveBeenCalledTimes(1);
    down(el, 'touch');
    vi.advanceTimersByTime(420);
    fireEvent.contextMenu(el);
    expect(onOpen).toHaveBeenCalledTimes(2);
  });
});
