import { act, fireEvent, render, screen } from '@testing-library/react';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { initTranslations } from '../../i18n';
import { createMapSelection } from './selectionStore';
import { TouchLayer } from './TouchLayer';

initTranslations('en');

function touch(target: Element, type: string, x = 10, y = 10, pointerId = 1) {
  const event = new MouseEvent(type, { bubbles: true, cancelable: true, clientX: x, clientY: y });
  Object.assign(event, { pointerType: 'touch', pointerId });
  act(() => void target.dispatchEvent(event));
}

function setUp() {
  const selection = createMapSelection();
  const onEdit = vi.fn();
  const onActions = vi.fn();
  render(
    <div data-testid="pane">
      <div className="react-flow__node" data-id="c1">
        <div data-map-card="c1">Storm</div>
      </div>
      <TouchLayer selection={selection} editable={(id) => id === 'c1'} onEdit={onEdit} onActions={onActions} />
    </div>,
  );
  return { selection, onEdit, onActions, card: document.querySelector('[data-map-card]')! };
}

afterEach(() => vi.useRealTimers());

describe('TouchLayer', () => {
  it('turns two taps on a card into a double click', () => {
    const { card } = setUp();
    const opened = vi.fn();
    card.addEventListener('dblclick', opened);
    touch(card, 'pointerdown');
    touch(card, 'pointerup');
    expect(opened).not.toHaveBeenCalled();
    touch(card, 'pointerdown', 14, 12);
    touch(card, 'pointerup', 14, 12);
    expect(opened).toHaveBeenCalledTimes(1);
  });

  it('opens the context menu under a press held in place, and swallows the click after it', () => {
    vi.useFakeTimers();
    const { card } = setUp();
    const menu = vi.fn();
    const clicked = vi.fn();
    card.addEventListener('contextmenu', menu);
    card.addEventListener('click', clicked);
    touch(card, 'pointerdown');
    act(() => vi.advanceTimersByTime(499));
    expect(menu).not.toHaveBeenCalled();
    act(() => vi.advanceTimersByTime(1));
    expect(menu).toHaveBeenCalledTimes(1);
    touch(card, 'pointerup');
    fireEvent.click(card);
    expect(clicked).not.toHaveBeenCalled();
  });

  it('does not open the context menu when the finger moved', () => {
    vi.useFakeTimers();
    const { card } = setUp();
    const menu = vi.fn();
    card.addEventListener('contextmenu', menu);
    touch(card, 'pointerdown');
    touch(card, 'pointermove', 30, 10);
    act(() => vi.advanceTimersByTime(600));
    expect(menu).not.toHaveBeenCalled();
  });

  it('shows Edit and Actions for selected nodes while touch is used', () => {
    const { selection, onEdit, onActions, card } = setUp();
    act(() => selection.getState().select(['c1']));
    expect(screen.queryByRole('toolbar', { name: 'Touch actions' })).toBeNull();
    touch(card, 'pointerdown');
    fireEvent.click(screen.getByRole('button', { name: 'Edit' }));
    expect(onEdit).toHaveBeenCalledWith('c1');
    fireEvent.click(screen.getByRole('button', { name: 'Actions' }));
    expect(onActions).toHaveBeenCalled();
    act(() => selection.getState().select(['c1', 'k1']));
    expect(screen.getByRole<HTMLButtonElement>('button', { name: 'Edit' }).disabled).toBe(true);
  });
});
