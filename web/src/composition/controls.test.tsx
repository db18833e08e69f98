import { act, fireEvent, render, screen } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { LEAVE_HIDE_MS, START_HIDE_MS, useControlsVisibility } from './useControlsVisibility';

function Strip({ keep = false }: { keep?: boolean }) {
  const c = useControlsVisibility(keep);
  return (
    <div>
      <div data-testid="zone" onPointerEnter={c.reveal} />
      <div role="toolbar" data-visible={String(c.visible)} {...c.stripProps}>
        <button type="button">Appearance</button>
      </div>
      <p data-testid="paper" onPointerDown={c.hide}>text</p>
    </div>
  );
}

const visible = () => screen.getByRole('toolbar').getAttribute('data-visible');
const wait = (ms: number) => act(() => void vi.advanceTimersByTime(ms));

beforeEach(() => vi.useFakeTimers());
afterEach(() => vi.useRealTimers());

describe('composition controls', () => {
  it('show at the start and hide 1800 ms later', () => {
    render(<Strip />);
    wait(START_HIDE_MS - 1);
    expect(visible()).toBe('true');
    wait(1);
    expect(visible()).toBe('false');
  });

  it('stay while hovered and hide 650 ms after the pointer leaves', () => {
    render(<Strip />);
    fireEvent.pointerEnter(screen.getByRole('toolbar'));
    wait(START_HIDE_MS * 2);
    expect(visible()).toBe('true');
    fireEvent.pointerLeave(screen.getByRole('toolbar'));
    wait(LEAVE_HIDE_MS - 1);
    expect(visible()).toBe('true');
    wait(1);
    expect(visible()).toBe('false');
  });

  it('stay while focus is inside, and come back through the hot zone', () => {
    render(<Strip />);
    fireEvent.focus(screen.getByRole('button', { name: 'Appearance' }));
    wait(START_HIDE_MS + LEAVE_HIDE_MS);
    expect(visible()).toBe('true');
    fireEvent.pointerDown(screen.getByTestId('paper'));
    expect(visible()).toBe('false');
    fireEvent.pointerEnter(screen.getByTestId('zone'));
    expect(visible()).toBe('true');
  });

  it('never hide when kept visible', () => {
    render(<Strip keep />);
    wait(START_HIDE_MS * 3);
    fireEvent.pointerDown(screen.getByTestId('paper'));
    expect(visible()).toBe('true');
  });
});
