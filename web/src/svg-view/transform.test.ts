import { describe, expect, it } from 'vitest';
import { clampTranslation, fitTransform } from './transform';

describe('fitting a drawing', () => {
  it.each([
    // container, drawing, padding -> scale, x, y
    [[432, 332], [400, 300], 16, 1, 16, 16],
    [[832, 332], [400, 300], 16, 1, 216, 16],
    [[232, 632], [400, 300], 16, 0.5, 16, 241],
    [[1032, 1032], [100, 50], 16, 10, 16, 266],
    [[20, 20], [100, 100], 16, 0.01, 9.5, 9.5],
    [[200, 200], [100, 100], 0, 2, 0, 0],
  ])('%j around %j with padding %d', (container, drawing, padding, scale, x, y) => {
    const t = fitTransform({ width: container[0]!, height: container[1]! }, { width: drawing[0]!, height: drawing[1]! }, padding);
    expect(t.scale).toBeCloseTo(scale, 9);
    expect(t.x).toBeCloseTo(x, 9);
    expect(t.y).toBeCloseTo(y, 9);
  });

  it('keeps the fitted scale within the limits', () => {
    const limits = { min: 0.25, max: 4 };
    expect(fitTransform({ width: 1032, height: 1032 }, { width: 100, height: 50 }, 16, limits)).toEqual({ scale: 4, x: 316, y: 416 });
    expect(fitTransform({ width: 132, height: 132 }, { width: 1000, height: 1000 }, 16, limits)).toEqual({ scale: 0.25, x: -59, y: -59 });
  });
});

describe('the translation clamp', () => {
  const container = { width: 1000, height: 500 };
  it.each([
    // a small drawing may go anywhere in the container
    [{ scale: 1, x: 5000, y: -5000 }, { width: 100, height: 100 }, 1000, -500],
    [{ scale: 1, x: -300, y: 200 }, { width: 100, height: 100 }, -300, 200],
    // a large one stops once a tenth stays in view
    [{ scale: 2, x: 5000, y: 5000 }, { width: 1000, height: 1000 }, 1800, 1800],
    [{ scale: 2, x: -5000, y: 100 }, { width: 1000, height: 1000 }, -1800, 100],
    // just under and at 90 % of the container
    [{ scale: 1, x: 2000, y: 0 }, { width: 899, height: 10 }, 1000, 0],
    [{ scale: 1, x: 2000, y: 0 }, { width: 900, height: 10 }, 810, 0],
  ])('%j of %j', (t, drawing, x, y) => {
    const clamped = clampTranslation(t, container, drawing);
    expect([clamped.x, clamped.y, clamped.scale]).toEqual([x, y, t.scale]);
  });
});
