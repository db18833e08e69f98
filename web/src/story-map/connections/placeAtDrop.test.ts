import { describe, expect, it, vi } from 'vitest';
import type { MapNode, StoryMapLayout } from '../model/types';
import { placeAtDrop } from './placeAtDrop';

const node = (kind: MapNode['kind'], parentId: string | null, x: number, y: number, width: number, height: number): MapNode => ({ kind, parentId, x, y, width, height, collapsed: false });

function storeWith(nodes: Record<string, MapNode>) {
  const store = {
    layout: { formatVersion: 1, nodes, identity: {}, orderDirty: [] } as unknown as StoryMapLayout,
    subscribe: () => () => {},
    update: vi.fn((next: StoryMapLayout) => {
      store.layout = next;
    }),
  };
  return store;
}

describe('a card created from a drop on empty canvas', () => {
  it('goes to the drop point inside its column, which grows to hold it', async () => {
    const store = storeWith({
      b: node('board', null, 100, 50, 800, 600),
      col: node('column', 'b', 40, 76, 340, 400),
      A: node('card', 'col', 40, 76, 260, 150),
      N: node('card', 'col', 40, 300, 260, 150),
    });
    await placeAtDrop(store, 'N', { x: 700, y: 500 });
    const placed = store.layout.nodes;
    // The drop point is in map units; the card is kept relative to its column.
    expect({ x: placed.N!.x, y: placed.N!.y }).toEqual({ x: 700 - 140, y: 500 - 126 });
    expect(placed.col!.width).toBeGreaterThanOrEqual(placed.N!.x + placed.N!.width);
    expect(placed.col!.height).toBeGreaterThanOrEqual(placed.N!.y + placed.N!.height);
    expect(placed.A).toEqual(node('card', 'col', 40, 76, 260, 150));
  });

  it('leaves the layout alone when the card never appears on the map', async () => {
    vi.useFakeTimers();
    const store = storeWith({ b: node('board', null, 0, 0, 800, 600) });
    const done = placeAtDrop(store, 'missing', { x: 10, y: 10 });
    await vi.advanceTimersByTimeAsync(6000);
    await done;
    vi.useRealTimers();
    expect(store.update).not.toHaveBeenCalled();
  });
});
