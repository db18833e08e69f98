import { act, fireEvent, render, screen } from '@testing-library/react';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { LONG_PRESS_MS, Lightbox, revealLabelKey } from './Lightbox';
import { CardContentServicesProvider } from './services';
import { fakeServices } from './testing';

function open(props: Partial<Parameters<typeof Lightbox>[0]> = {}) {
  const onClose = vi.fn();
  const services = fakeServices();
  // The card the view was opened from.
  const card = { onContextMenu: vi.fn(), onPointerDown: vi.fn(), onClick: vi.fn() };
  render(
    <CardContentServicesProvider services={services}>
      <div {...card}>
        <Lightbox src="asset://localhost/a.png" alt="a.png" onClose={onClose} platform="macos" {...props} />
      </div>
    </CardContentServicesProvider>,
  );
  return { onClose, services, card, image: screen.getByRole('img', { name: 'a.png' }) };
}

afterEach(() => vi.useRealTimers());

describe('the lightbox', () => {
  it('closes on Escape, on the close button and on a click outside its menu', () => {
    const first = open();
    fireEvent.keyDown(document.activeElement!, { key: 'Escape' });
    fireEvent.click(screen.getByRole('button', { name: 'Close' }));
    fireEvent.click(first.image);
    expect(first.onClose).toHaveBeenCalledTimes(3);
  });

  it('reveals a local file from its context menu without closing, and its presses stay out of the card', () => {
    const { image, services, onClose, card } = open({ filePath: '/w/assets/a.png' });
    fireEvent.pointerDown(image);
    fireEvent.contextMenu(image);
    expect(screen.getByRole('menuitem', { name: 'Open in Finder' })).toHaveFocus();
    fireEvent.click(screen.getByRole('menuitem', { name: 'Open in Finder' }));
    expect(services.revealPath).toHaveBeenCalledWith('/w/assets/a.png');
    expect(onClose).not.toHaveBeenCalled();
    expect(card.onContextMenu).not.toHaveBeenCalled();
    expect(card.onPointerDown).not.toHaveBeenCalled();
    expect(card.onClick).not.toHaveBeenCalled();
  });

  it('keeps its menu open while Copy image tells the outcome, and Escape in the menu closes the view', async () => {
    const { image, onClose } = open();
    fireEvent.contextMenu(image);
    const copy = screen.getByRole('menuitem', { name: 'Copy image' });
    fireEvent.click(copy);
    expect(await screen.findByRole('menuitem', { name: 'Could not copy' })).toBeInTheDocument();
    fireEvent.keyDown(screen.getByRole('menu'), { key: 'Escape' });
    expect(onClose).toHaveBeenCalledTimes(1);
  });

  it('offers no reveal for web images', () => {
    const { image } = open();
    fireEvent.contextMenu(image);
    expect(screen.queryByRole('menuitem', { name: /Open in/ })).toBeNull();
    expect(screen.getByRole('menuitem', { name: 'Copy image' })).toBeInTheDocument();
  });

  it('opens the menu on a long press that stays in place, not on one that moves', () => {
    vi.useFakeTimers();
    const { image } = open({ filePath: '/x.png' });
    fireEvent.pointerDown(image, { pointerType: 'touch', clientX: 10, clientY: 10 });
    fireEvent.pointerMove(image, { pointerType: 'touch', clientX: 30, clientY: 10 });
    act(() => vi.advanceTimersByTime(LONG_PRESS_MS));
    expect(screen.queryByRole('menu')).toBeNull();
    fireEvent.pointerDown(image, { pointerType: 'pen', clientX: 10, clientY: 10 });
    fireEvent.pointerMove(image, { pointerType: 'pen', clientX: 14, clientY: 13 });
    act(() => vi.advanceTimersByTime(LONG_PRESS_MS));
    expect(screen.getByRole('menu')).toBeInTheDocument();
  });

  it.each([
    ['macos', 'cardContent.lightbox.openInFinder'],
    ['windows', 'cardContent.lightbox.openInExplorer'],
    ['linux', 'cardContent.lightbox.openInFiles'],
    ['unknown', 'cardContent.lightbox.openInFileManager'],
    ['ios', null],
  ] as const)('reveal label on %s', (platform, key) => expect(revealLabelKey(platform)).toBe(key));
});
