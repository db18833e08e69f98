import { describe, expect, it } from 'vitest';
import { effectiveWidth, storedWidth, storeWidth, widthAfterKey, WIDTH_KEY } from './geometry';

const storage = (value: string | null) => ({ getItem: (key: string) => (key === WIDTH_KEY ? value : null) });

describe('panel width', () => {
  it.each([
    { stored: 900, available: 1000, width: 593 },
    { stored: 480, available: 2000, width: 480 },
    { stored: 200, available: 2000, width: 360 },
    { stored: 900, available: 2000, width: 720 },
    // Too narrow for the minimum: the window's share wins.
    { stored: 480, available: 500, width: 293 },
    { stored: 480, available: 5, width: 0 },
  ])('shows a stored $stored px as $width px with $available px available', ({ stored, available, width }) => {
    expect(effectiveWidth(stored, available)).toBeCloseTo(width, 6);
  });

  it.each([
    { raw: null, width: 480 },
    { raw: 'wide', width: 480 },
    { raw: '-20', width: 480 },
    { raw: 'Infinity', width: 480 },
    { raw: '512', width: 512 },
  ])('reads the stored value $raw as $width', ({ raw, width }) => {
    expect(storedWidth(storage(raw))).toBe(width);
  });

  it('forgets the width quietly when storage refuses it', () => {
    expect(() => storeWidth(500, { setItem: () => { throw new Error('full'); } })).not.toThrow();
  });

  it.each([
    { key: 'ArrowLeft', current: 480, next: 500 },
    { key: 'ArrowRight', current: 480, next: 460 },
    { key: 'ArrowRight', current: 365, next: 360 },
    { key: 'ArrowLeft', current: 715, next: 720 },
    { key: 'Home', current: 500, next: 360 },
    { key: 'End', current: 500, next: 720 },
    { key: 'a', current: 500, next: null },
  ])('moves the divider by $key from $current to $next', ({ key, current, next }) => {
    expect(widthAfterKey(key, current)).toBe(next);
  });
});
