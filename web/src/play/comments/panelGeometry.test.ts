import { describe, expect, it } from 'vitest';
import { clampGeometry, defaultGeometry, GEOMETRY_KEY, readStoredGeometry } from './panelGeometry';

describe('comment panel geometry', () => {
  it('defaults to 380 × 430 near the top right', () => {
    expect(defaultGeometry(1200)).toEqual({ x: 804, y: 48, width: 380, height: 430 });
  });

  it.each([
    ['inside stays', { x: 100, y: 100, width: 400, height: 300 }, 1200, 800, { x: 100, y: 100, width: 400, height: 300 }],
    ['too small grows to the minimum', { x: 100, y: 100, width: 100, height: 100 }, 1200, 800, { x: 100, y: 100, width: 300, height: 260 }],
    ['too big shrinks to the window less 16', { x: 0, y: 0, width: 5000, height: 5000 }, 1200, 800, { x: 8, y: 8, width: 1184, height: 784 }],
    ['past the right and bottom edges comes back', { x: 1100, y: 700, width: 380, height: 430 }, 1200, 800, { x: 812, y: 362, width: 380, height: 430 }],
    ['a window narrower than the minimum keeps 300', { x: 0, y: 0, width: 380, height: 430 }, 250, 200, { x: 8, y: 8, width: 300, height: 260 }],
  ])('%s', (_what, g, w, h, expected) => {
    expect(clampGeometry(g, w, h)).toEqual(expected);
  });

  it.each([
    ['{"x":1,"y":2,"width":300,"height":400}', { x: 1, y: 2, width: 300, height: 400 }],
    ['{"x":1,"y":2,"width":"300","height":400}', null],
    ['{"x":1,"y":2}', null],
    ['not json', null],
    ['null', null],
  ])('reads %s', (raw, expected) => {
    expect(readStoredGeometry({ getItem: (key) => (key === GEOMETRY_KEY ? raw : null) })).toEqual(expected);
  });
});
