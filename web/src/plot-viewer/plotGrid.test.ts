import { describe, expect, it } from 'vitest';
import { gridStep } from './plotGrid';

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
