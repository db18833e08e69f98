import { act, render } from '@testing-library/react';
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
  });
  afterEach(() => vi.unstubAllGlobals());
  const nextFrame = () =>
    act(() => {
      const due = frames;
      frames = [];
      due.forEach((callback) => callback(0));
    });
  const drawn = (container: HTMLElement) => container.querySelectorAll('[data-body]').length;

  it('are drawn a few per frame, in the order they asked, until all are', () => {
    const count = BODIES_PER_FRAME * 2 + 3;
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
