import { describe, expect, it } from 'vitest';
import type { StoryMapLayout } from '../model/types';
import { AUTO_FIT_ZOOM, fittedViewport } from './AutoFitBoards';
import { shownBoardIds } from './boardVisibility';

const layout = {
  fallbackBoardId: 'loose',
  nodes: {
    b1: { kind: 'board', parentId: null, x: 0, y: 0, width: 1000, height: 500 },
    b2: { kind: 'board', parentId: null, x: 2000, y: 0, width: 1000, height: 500 },
    b3: { kind: 'board', parentId: null, x: 9000, y: 0, width: 100, height: 100, hidden: true },
    loose: { kind: 'board', parentId: null, x: -9000, y: 0, width: 100, height: 100 },
    c1: { kind: 'column', parentId: 'b1', x: 10, y: 10, width: 100, height: 100 },
  },
} as unknown as StoryMapLayout;

describe('the boards the map shows and auto-fits', () => {
  it.each([
    { name: 'every shown board, without hidden ones or the loose-items board', active: null, ids: ['b1', 'b2'] },
    { name: 'the active board alone while only it is shown', active: 'b2', ids: ['b2'] },
    { name: 'nothing when the active board is hidden', active: 'b3', ids: [] },
  ])('$name', ({ active, ids }) => {
    expect(shownBoardIds(layout, active)).toEqual(ids);
  });

  it('fits the boards with padding, centred', () => {
    const v = fittedViewport(layout, ['b1', 'b2'], 1000, 800)!;
    // 3,000 wide and 12 % more in 1,000 pixels.
    expect(v.zoom).toBeCloseTo(1000 / (3000 * 1.12), 2);
    expect(v.x + 1500 * v.zoom).toBeCloseTo(500, 0);
  });

  it('does not zoom in beyond 1 on a small board', () => {
    expect(fittedViewport({ ...layout, nodes: { s: { kind: 'board', parentId: null, x: 0, y: 0, width: 10, height: 10 } } } as unknown as StoryMapLayout, ['s'], 1000, 800)!.zoom).toBe(AUTO_FIT_ZOOM.max);
  });

  it('leaves the view alone when there is nothing to fit or no pane yet', () => {
    expect(fittedViewport(layout, [], 1000, 800)).toBeNull();
    expect(fittedViewport(layout, ['b1'], 0, 0)).toBeNull();
  });
});
