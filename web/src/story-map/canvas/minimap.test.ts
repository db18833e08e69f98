import { describe, expect, it } from 'vitest';
import { layoutOf, parsed, TWO_COLUMNS } from '../arrange/testDocument';
import { ZOOM_MAX, ZOOM_MIN } from '../model/ranges';
import { MINIMAP_SIZE, minimapShape, minimapWheelZoom } from './DrawnMinimap';

describe('the drawn minimap', () => {
  it('fits every node into its box with one path per kind, identical rectangles once', () => {
    const layout = layoutOf(parsed(TWO_COLUMNS));
    const ids = Object.keys(layout.nodes);
    // A second card exactly on top of another is drawn once.
    const [first] = ids.filter((id) => layout.nodes[id]!.kind === 'card');
    const nodes = { ...layout.nodes, twin: { ...layout.nodes[first!]! } };
    const shape = minimapShape({ ...layout, nodes }, [...ids, 'twin']);
    expect(shape.paths.card.match(/M/g)).toHaveLength(5);
    expect(shape.paths.column.match(/M/g)).toHaveLength(2);
    expect(shape.paths.board.match(/M/g)).toHaveLength(1);
    expect(shape.paths.group).toBe('');
    // Every drawn corner lies inside the 220 × 150 box.
    for (const d of Object.values(shape.paths))
      for (const [, x, y] of d.matchAll(/M(-?[\d.]+) (-?[\d.]+)/g)) {
        expect(Number(x)).toBeGreaterThanOrEqual(0);
        expect(Number(x)).toBeLessThanOrEqual(MINIMAP_SIZE.width);
        expect(Number(y)).toBeGreaterThanOrEqual(0);
        expect(Number(y)).toBeLessThanOrEqual(MINIMAP_SIZE.height);
      }
  });

  it.each([
    [1, -100, Math.exp(0.2)],
    [1, 100, Math.exp(-0.2)],
    [ZOOM_MAX, -1000, ZOOM_MAX],
    [ZOOM_MIN, 1000, ZOOM_MIN],
  ])('a wheel step from zoom %s by %s zooms to %s', (zoom, delta, expected) => {
    expect(minimapWheelZoom(zoom, delta)).toBeCloseTo(expected);
  });
});
