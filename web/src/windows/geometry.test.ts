import { describe, expect, it } from 'vitest';
import { toLogicalGeometry } from './geometry';

const rect = { x: 200, y: 100, width: 1600, height: 1200 };

describe('toLogicalGeometry', () => {
  it.each([
    { name: 'logical stays', g: { ...rect, unit: 'logical' as const, scaleFactor: 2 }, current: 2, expected: rect },
    { name: 'physical by its own factor', g: { ...rect, scaleFactor: 2 }, current: 4, expected: { x: 100, y: 50, width: 800, height: 600 } },
    { name: 'physical by the current factor', g: rect, current: 2, expected: { x: 100, y: 50, width: 800, height: 600 } },
    { name: 'zero factor leaves it', g: { ...rect, scaleFactor: 0 }, current: 0, expected: rect },
    { name: 'negative factor falls to current', g: { ...rect, scaleFactor: -1 }, current: 2, expected: { x: 100, y: 50, width: 800, height: 600 } },
    { name: 'no usable factor at all', g: rect, current: Number.NaN, expected: rect },
  ])('$name', ({ g, current, expected }) => {
    expect(toLogicalGeometry(g, current)).toEqual(expected);
  });
});
