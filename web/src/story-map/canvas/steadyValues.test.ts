import { describe, expect, it } from 'vitest';
import type { MapEdge } from './edges';
import { sameEdges, sameEntries } from './steadyValues';

const edge = (over: Partial<MapEdge> = {}): MapEdge => ({ id: 'e1', source: 'a', target: 'b', sourcePort: 'out', targetPort: 'in', label: 'Go', kind: 'choice', removable: false, ...over });

describe('values kept while an analysis says the same', () => {
  it.each([
    { name: 'equal maps', a: new Map([['a', 'scene']]), b: new Map([['a', 'scene']]), same: true },
    { name: 'a changed value', a: new Map([['a', 'scene']]), b: new Map([['a', 'choice']]), same: false },
    { name: 'another key', a: new Map([['a', 'scene']]), b: new Map([['b', 'scene']]), same: false },
    { name: 'one more entry', a: new Map([['a', 'scene']]), b: new Map([['a', 'scene'], ['b', 'scene']]), same: false },
    { name: 'an undefined value against a missing key', a: new Map<string, string | undefined>([['a', undefined]]), b: new Map<string, string | undefined>([['b', undefined]]), same: false },
  ])('maps: $name', ({ a, b, same }) => {
    expect(sameEntries(a as Map<string, unknown>, b as Map<string, unknown>)).toBe(same);
  });

  it.each([
    { name: 'copies of the same edges', a: [edge()], b: [edge()], same: true },
    { name: 'another label', a: [edge()], b: [edge({ label: 'Stay' })], same: false },
    { name: 'another hue', a: [edge({ hue: 10 })], b: [edge({ hue: 20 })], same: false },
    { name: 'a caption of the writer', a: [edge()], b: [edge({ customCaption: 'Mine' })], same: false },
    { name: 'another order', a: [edge(), edge({ id: 'e2' })], b: [edge({ id: 'e2' }), edge()], same: false },
    { name: 'one edge less', a: [edge(), edge({ id: 'e2' })], b: [edge()], same: false },
  ])('edges: $name', ({ a, b, same }) => {
    expect(sameEdges(a, b)).toBe(same);
  });
});
