import { act, cleanup, render } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { BODIES_PER_FRAME, useBodyTurn } from './bodyTurns';

function Body({ wanted, id }: { wanted: boolean; id: number }) {
  return useBodyTurn(wanted) ? <p data-body={id} /> : null;
}

function Cards({ count, wanted }: { count: number; wanted: boolean }) {
  return (
    <>
      {Array.from({ length: count }, (_, i) => (
        <Body key={i} id={i} wanted={wanted} />
      ))}
    </>
  );
}

describe('card bodies wanted together', () => {
  let frames: FrameRequestCallback[] = [];
  beforeEach(() => {
    frames = [];
    vi.stubGlobal('requestAnimationFrame', (callback: FrameRequestCallback) => frames.push(callback));
    vi.stubGlobal('cancelAnimationFrame', (id: number) => {
      frames[id - 1] = () => {};
    });
  });
  afterEach(() => {
    cleanup();
    vi.unstubAllGlobals();
  });
  let clock = 0;
  const nextFrame = (interval = 16) =>
    act(() => {
      clock += interval;
      const due = frames;
      frames = [];
      due.forEach((callback) => callback(clock));
    });
  const drawn = (container: HTMLElement) => container.querySelectorAll('[data-body]').length;

  it('are drawn a few per frame, in the order they asked, until all are', () => {
    const count = BODIES_PER_FRAME * 3;
    const { container } = render(<Cards count={count} wanted />);
    expect(drawn(container)).toBe(0);
    nextFrame();
    expect(drawn(container)).toBe(BODIES_PER_FRAME);
    expect(container.querySelector(`[data-body="${BODIES_PER_FRAME - 1}"]`)).not.toBeNull();
    nextFrame();
    nextFrame();
    expect(drawn(container)).toBe(count);
    expect(frames).toHaveLength(0);
  });

  it('come fewer per frame after a slow frame and more while frames keep their time', () => {
    const { container } = render(<Cards count={100} wanted />);
    nextFrame();
    const first = drawn(container);
    nextFrame(60);
    const afterSlow = drawn(container) - first;
    expect(afterSlow).toBeLessThan(first);
    nextFrame(16);
    expect(drawn(container) - first - afterSlow).toBeGreaterThan(afterSlow);
  });

  it('go at once when no longer wanted and wait their turn again when wanted again', () => {
    const { container, rerender } = render(<Cards count={3} wanted />);
    nextFrame();
    expect(drawn(container)).toBe(3);
    rerender(<Cards count={3} wanted={false} />);
    expect(drawn(container)).toBe(0);
    rerender(<Cards count={3} wanted />);
    expect(drawn(container)).toBe(0);
    nextFrame();
    expect(drawn(container)).toBe(3);
  });

  it('of cards removed before their turn leave no turn behind', () => {
    const { container, rerender } = render(<Cards count={BODIES_PER_FRAME + 5} wanted />);
    rerender(<Cards count={2} wanted />);
    nextFrame();
    expect(drawn(container)).toBe(2);
    expect(frames).toHaveLength(0);
  });
});
