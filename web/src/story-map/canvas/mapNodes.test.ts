import { describe, expect, it } from 'vitest';
import type { MapNode, StoryMapLayout } from '../model/types';
import { canvasNodes, NodeDataCache } from './mapNodes';

const node = (kind: MapNode['kind'], parentId: string | null, x: number, y: number): MapNode => ({ kind, parentId, x, y, width: 290, height: 190, collapsed: false });

const layout = (nodes: Record<string, MapNode>): StoryMapLayout => ({ formatVersion: 1, nodes, identity: {}, orderDirty: [] });

const base = {
  b: node('board', null, 0, 0),
  c: node('column', 'b', 20, 60),
  one: node('card', 'c', 20, 60),
  two: node('card', 'c', 20, 300),
  three: node('card', 'c', 20, 540),
};

describe('canvasNodes', () => {
  it.each([
    ['a card selected', base, new Set(['two']), ['two']],
    ['a card moved', { ...base, two: { ...base.two, y: 320 } }, new Set<string>(), ['two']],
    ['a card resized', { ...base, three: { ...base.three, height: 240 } }, new Set<string>(), ['three']],
    ['the column collapsed, hiding its cards', { ...base, c: { ...base.c, collapsed: true } }, new Set<string>(), ['c']],
  ])('after %s, only what changed is a new canvas node', (_what, nodes, selected, changed) => {
    const cache = new NodeDataCache();
    const walk = new Map();
    const first = new Map(canvasNodes(layout(base), walk, cache, new Set(), new Map()).map((n) => [n.id, n]));
    const second = canvasNodes(layout(nodes), walk, cache, selected, new Map());
    for (const n of second) {
      if (changed.includes(n.id)) expect(n, n.id).not.toBe(first.get(n.id));
      else expect(n, n.id).toBe(first.get(n.id));
    }
    for (const id of changed) expect(second.find((n) => n.id === id)?.selected ?? false).toBe(selected.has(id));
  });
});
