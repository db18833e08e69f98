import { describe, expect, it } from 'vitest';
import { parsePlot } from './plotSpec';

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
