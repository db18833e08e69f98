import type { Node } from '@xyflow/react';
import { describe, expect, it } from 'vitest';
import { absoluteRects, cullNodes, cullWindow, windowFit } from './culling';

// A board with two columns far apart, a card in each, and a lone card further out.
const nodes: Node[] = [
  { id: 'board', position: { x: 0, y: 0 }, width: 20000, height: 1000, data: {} },
  { id: 'near', position: { x: 0, y: 0 }, width: 300, height: 800, parentId: 'board', data: {} },
  { id: 'far', position: { x: 10000, y: 0 }, width: 300, height: 800, parentId: 'board', data: {} },
  { id: 'a', position: { x: 5, y: 50 }, width: 290, height: 190, parentId: 'near', data: {} },
  { id: 'b', position: { x: 5, y: 50 }, width: 290, height: 190, parentId: 'far', data: {} },
  { id: 'lone', position: { x: 50000, y: 0 }, width: 290, height: 190, data: {} },
];
const rects = absoluteRects(nodes);
const view = { x: 0, y: 0, zoom: 1, width: 1000, height: 600 };
const ids = (list: Node[]) => list.map((n) => n.id);

describe('the nodes handed to React Flow', () => {
  it('children are placed by their frames', () => {
    expect(rects.get('b')).toEqual({ x: 10005, y: 50, width: 290, height: 190 });
  });

  it.each([
    ['what lies in or near the view, with its frames', [], [], ['board', 'near', 'a']],
    ['a selected card out of view comes with its frames', ['b'], [], ['board', 'near', 'far', 'a', 'b']],
    ['a connection out of view brings its far end', [], [{ source: 'a', target: 'lone' }], ['board', 'near', 'a', 'lone']],
    ['a connection with neither end near brings nothing', [], [{ source: 'b', target: 'lone' }], ['board', 'near', 'a']],
  ] as const)('%s', (_name, keep, edges, expected) => {
    expect(ids(cullNodes({ nodes, rects, window: cullWindow(view), keep, edges }))).toEqual(expected);
  });

  it('hands the same list back when everything is near', () => {
    expect(cullNodes({ nodes, rects, window: { x: -1e6, y: -1e6, width: 2e6, height: 2e6 }, keep: [], edges: [] })).toBe(nodes);
  });
});

describe('when the handed nodes are looked up again', () => {
  const made = cullWindow(view);
  it.each([
    ['a short pan stays inside the margin', { ...view, x: -400 }, 'serves'],
    ['a pan past the margin', { ...view, x: -600 }, 'uncovered'],
    ['zooming out shows more than the window', { ...view, zoom: 0.5 }, 'uncovered'],
    ['zooming in a little', { ...view, zoom: 1.5, x: -250, y: -150 }, 'serves'],
    ['zooming in more than twice', { ...view, zoom: 2.5, x: -750, y: -450 }, 'oversized'],
    ['zooming in more than twice far out of the window', { ...view, zoom: 2.5, x: -25000, y: -450 }, 'uncovered'],
  ])('%s', (_name, next, fit) => {
    expect(windowFit(made, next)).toBe(fit);
  });
  it('there is none before the first', () => expect(windowFit(null, view)).toBe('uncovered'));
});
