import { describe, expect, it } from 'vitest';
import { gridStep, parsePlot } from './plotSpec';

describe('plot code', () => {
  it('reads functions, points and ranges', () => {
    const spec = parsePlot('y = x^2\nf(x) = sin(x) # wave\n2*x\npoint 1, 2\nx: -PI..PI\ny: 0..10');
    expect(spec.errors).toEqual([]);
    expect(spec.functions.map((f) => f.evaluate(3))).toEqual([9, Math.sin(3), 6]);
    expect(spec.points).toEqual([[1, 2]]);
    expect(spec.xRange).toEqual([-Math.PI, Math.PI]);
    expect(spec.yRange).toEqual([0, 10]);
  });

  it.each([
    { name: 'member access', code: 'y = x.constructor' },
    { name: 'function definition', code: 'y = (f(a) = a)' },
    { name: 'assignment', code: 'y = (z = 3)' },
    { name: 'unknown variable', code: 'y = x + window' },
    { name: 'list helpers', code: 'y = map(sin, [x])' },
    { name: 'string concatenation', code: 'y = "a" || "b"' },
    { name: 'an empty range', code: 'x: 3..1' },
  ])('refuses $name', ({ code }) => {
    const spec = parsePlot(code);
    expect(spec.functions).toEqual([]);
    expect(spec.errors).toHaveLength(1);
  });
});

describe('the grid step of a plot axis', () => {
  it.each([
    { name: 'a wide range on a card', span: 12, pixels: 252, step: 2 },
    { name: 'a short range on a card', span: 4, pixels: 240, step: 1 },
    { name: 'a wide view', span: 10, pixels: 800, step: 1 },
    { name: 'a small range', span: 0.3, pixels: 240, step: 0.05 },
    { name: 'a large range', span: 2000, pixels: 252, step: 500 },
    { name: 'an empty view', span: 10, pixels: 0, step: 1 },
  ])('$name', ({ span, pixels, step }) => {
    expect(gridStep(span, pixels)).toBe(step);
  });
});
