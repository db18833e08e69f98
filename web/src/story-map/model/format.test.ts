import fc from 'fast-check';
import { describe, expect, it } from 'vitest';
import { randomLayout, rounded } from '../testing/layouts';
import { encodeLayout, TOO_MANY_NODES } from './encode';
import { hasOwn, isValidId, keyed, ROOT } from './ids';
import { readSidecar } from './read';
import { signature } from './signature';
import type { StoryMapLayout } from './types';

function plain(layout: StoryMapLayout | null): unknown {
  return layout === null ? null : JSON.parse(JSON.stringify(layout));
}

const ACCEPTED: Record<string, readonly (string | null)[]> = {
  board: [null],
  column: ['board', null],
  group: ['column', null],
  card: ['column', 'group', null],
};

/** Everything the reader gives lies in the ranges, under acceptable parents, with a set forest. */
function expectLegal(layout: StoryMapLayout): void {
  for (const id of Object.keys(layout.nodes)) {
    const n = layout.nodes[id]!;
    expect(isValidId(id)).toBe(true);
    expect(hasOwn(layout.identity, id)).toBe(true);
    expect(layout.identity[id]!.kind).toBe(n.kind);
    for (const v of [n.x, n.y]) expect(Math.abs(v)).toBeLessThanOrEqual(10_000_000);
    for (const v of [n.width, n.height]) expect(v >= 40 && v <= 1_000_000).toBe(true);
    const parentKind = n.parentId === null ? null : (layout.nodes[n.parentId]?.kind ?? 'missing');
    expect(ACCEPTED[n.kind]).toContain(parentKind);
    const record = layout.identity[id]!;
    expect(record.order >= 0 && record.order <= 100_000).toBe(true);
  }
  if (layout.viewport) expect(layout.viewport.zoom >= 0.00001 && layout.viewport.zoom <= 2).toBe(true);
  const sets = layout.savedSelections ?? [];
  const ids = new Set(sets.map((s) => s.id));
  expect(ids.size).toBe(sets.length);
  const parent = new Map<string, string>();
  for (const set of sets) {
    expect(set.name.length >= 1 && set.name.length <= 200 && set.name === set.name.trim()).toBe(true);
    for (const entry of set.entries ?? []) {
      if (entry.kind !== 'set') continue;
      expect(ids.has(entry.id)).toBe(true);
      expect(parent.has(entry.id)).toBe(false);
      parent.set(entry.id, set.id);
    }
    if (set.entries) expect(new Set(set.cardIds).size).toBe(set.cardIds.length);
  }
  for (const id of ids) {
    const seen = new Set<string>();
    for (let at: string | undefined = id; at !== undefined; at = parent.get(at)) {
      expect(seen.has(at)).toBe(false);
      seen.add(at);
    }
  }
}

describe('side file text', () => {
  it.each([
    [1999, 1],
    [2000, 2],
  ])('a layout of %i nodes reads back from formatVersion %i up to rounding', (count, version) => {
    fc.assert(
      fc.property(fc.nat(), (seed) => {
        const layout = randomLayout(count, seed);
        const text = encodeLayout(layout);
        expect(JSON.parse(text).formatVersion).toBe(version);
        expect(plain(readSidecar(text))).toEqual(plain(rounded(layout)));
      }),
      { numRuns: 4 },
    );
  });

  it('writes the same text for the same layout, whatever order its records were built in', () => {
    const layout = randomLayout(300, 7);
    const reversed = keyed<StoryMapLayout['nodes'][string]>();
    for (const id of Object.keys(layout.nodes).reverse()) reversed[id] = layout.nodes[id]!;
    expect(encodeLayout({ ...layout, nodes: reversed, orderDirty: [...layout.orderDirty, ...layout.orderDirty] })).toBe(encodeLayout(layout));
  });

  const idArb = fc.constantFrom('a', 'b', 'c', 'd', 'e', '__proto__', 'constructor', 'bad id', '', '$root', 'x'.repeat(101));
  const numberArb = fc.oneof(fc.double(), fc.integer({ min: -20_000_000, max: 20_000_000 }), fc.constantFrom(39, 40, 1_000_000, 1_000_001));
  const valueArb = fc.oneof(numberArb, fc.string({ maxLength: 3 }), fc.boolean(), fc.constant(null));
  const kindArb = fc.constantFrom('board', 'column', 'group', 'card', 'lane', 3);
  const nodeArb = fc.record({ kind: kindArb, parentId: fc.oneof(idArb, fc.constant(null)), x: numberArb, y: numberArb, width: numberArb, height: numberArb, collapsed: valueArb, hidden: valueArb });
  const identityArb = fc.record({ kind: kindArb, parentId: fc.oneof(idArb, fc.constant(null)), order: numberArb, fingerprint: fc.string(), children: fc.string(), explicit: fc.string() });
  const setArb = fc.record({
    id: idArb,
    name: fc.oneof(fc.string({ maxLength: 4 }), fc.constant(' '.repeat(3)), fc.constant('n'.repeat(201))),
    cardIds: fc.array(idArb, { maxLength: 4 }),
    entries: fc.array(fc.record({ kind: fc.constantFrom('set', 'card', 'other'), id: idArb, hidden: valueArb }), { maxLength: 5 }),
  });
  const sideFileArb = fc.record({
    formatVersion: fc.constant(1),
    nodes: fc.dictionary(idArb, nodeArb, { maxKeys: 8 }),
    identity: fc.dictionary(idArb, identityArb, { maxKeys: 8 }),
    orderDirty: fc.array(fc.oneof(idArb, valueArb), { maxLength: 4 }),
    viewport: fc.record({ x: numberArb, y: numberArb, zoom: fc.oneof(numberArb, fc.double({ min: 0, max: 3 })) }),
    fittedOrder: fc.dictionary(idArb, fc.array(idArb, { maxLength: 4 })),
    savedSelections: fc.array(setArb, { maxLength: 5 }),
    fallbackBoardId: fc.oneof(idArb, valueArb),
  });

  it('reads arbitrary side files into legal layouts that survive their own round trip', () => {
    fc.assert(
      fc.property(sideFileArb, (file) => {
        // Identity records of the same keys, so that some nodes survive.
        const text = JSON.stringify({ ...file, identity: { ...Object.fromEntries(Object.entries(file.nodes).map(([k, n]) => [k, { kind: n.kind, parentId: null, order: 1, fingerprint: '', children: '', explicit: '' }])), ...file.identity } });
        const first = readSidecar(text);
        if (!first) return;
        expectLegal(first);
        const again = readSidecar(encodeLayout(first));
        expect(again).not.toBeNull();
        expect(plain(again)).toEqual(plain(rounded(first)));
        expect(encodeLayout(again!)).toBe(encodeLayout(first));
      }),
      { numRuns: 300 },
    );
  });

  it('reads mutated valid files into legal layouts or refuses them whole', () => {
    const base = JSON.parse(encodeLayout(randomLayout(60, 3))) as Record<string, unknown>;
    const compact = JSON.parse(encodeLayout(randomLayout(2000, 4))) as Record<string, unknown>;
    // A short compact file is read the same way; references past its end point nowhere.
    const kept = 60;
    compact.entries = (compact.entries as unknown[][]).slice(0, kept).map((entry) =>
      entry.map((v, i) => ((i === 2 || i === 8) && typeof v === 'number' && v >= kept ? -1 : v)),
    );
    fc.assert(
      fc.property(fc.boolean(), fc.array(fc.tuple(fc.nat(), fc.jsonValue()), { minLength: 1, maxLength: 4 }), (useCompact, edits) => {
        const file = structuredClone(useCompact ? compact : base) as Record<string, unknown>;
        for (const [at, value] of edits) {
          if (useCompact) {
            const entries = file.entries as unknown[][];
            const entry = entries[at % entries.length]!;
            entry[at % 17] = value;
          } else {
            const nodes = file.nodes as Record<string, Record<string, unknown>>;
            const ids = Object.keys(nodes);
            const node = nodes[ids[at % ids.length]!]!;
            const keys = ['kind', 'parentId', 'x', 'y', 'width', 'height', 'collapsed', 'editorSize'];
            node[keys[at % keys.length]!] = value;
          }
        }
        const layout = readSidecar(JSON.stringify(file));
        if (layout) expectLegal(layout);
      }),
      { numRuns: 200 },
    );
  });

  it('refuses a layout of more than 100,000 nodes rather than writing what no reader takes', () => {
    const big: StoryMapLayout = { formatVersion: 1, nodes: keyed(), identity: keyed(), orderDirty: [] };
    for (let i = 0; i <= 100_000; i++) {
      big.nodes[`c${i}`] = { kind: 'card', parentId: null, x: 0, y: 0, width: 290, height: 190, collapsed: false };
      big.identity[`c${i}`] = { kind: 'card', parentId: null, order: 0, fingerprint: '', children: '', explicit: '' };
    }
    expect(() => encodeLayout(big)).toThrow(TOO_MANY_NODES);
  });

  it('clamps what it writes into the ranges the reader keeps', () => {
    const layout = randomLayout(3, 2);
    const ids = Object.keys(layout.nodes);
    const board = ids.find((id) => layout.nodes[id]!.kind === 'board')!;
    layout.nodes[board] = { ...layout.nodes[board]!, x: 2e7, y: Number.NaN, width: 39, height: 2e6, editorSize: { width: 10, height: 9000 } };
    layout.identity[board] = { ...layout.identity[board]!, order: 100_001 };
    layout.viewport = { x: -3e7, y: 0, zoom: 5 };
    const back = readSidecar(encodeLayout(layout))!;
    expect(back.nodes[board]).toMatchObject({ x: 10_000_000, y: 0, width: 40, height: 1_000_000, editorSize: { width: 360, height: 4000 } });
    expect(back.identity[board]!.order).toBe(100_000);
    expect(back.viewport).toEqual({ x: -10_000_000, y: 0, zoom: 2 });
  });
});

describe('reading boundaries', () => {
  const identity = (kind: string, parentId: string | null = null) => ({ kind, parentId, order: 0, fingerprint: '', children: '', explicit: '' });
  const node = (kind: string, parentId: string | null, width = 300) => ({ kind, parentId, x: 0, y: 0, width, height: 200, collapsed: false });
  const file = (nodes: Record<string, unknown>, extra: Record<string, unknown> = {}) =>
    JSON.stringify({
      formatVersion: 1,
      nodes,
      identity: Object.fromEntries(Object.entries(nodes).map(([id, n]) => [id, identity((n as { kind: string }).kind)])),
      orderDirty: [],
      ...extra,
    });

  it.each([
    {
      name: 'width 39 drops the column and everything inside it',
      text: file({ b: node('board', null), k: node('column', 'b', 39), g: node('group', 'k'), c: node('card', 'g'), d: node('card', null) }),
      kept: ['b', 'd'],
    },
    { name: 'a card drawn inside a board is dropped', text: file({ b: node('board', null), c: node('card', 'b') }), kept: ['b'] },
    { name: 'a "__proto__" id is dropped, never reaching a prototype', text: '{"formatVersion":1,"nodes":{"__proto__":{"kind":"card","parentId":null,"x":0,"y":0,"width":300,"height":200},"c":{"kind":"card","parentId":null,"x":0,"y":0,"width":300,"height":200}},"identity":{"__proto__":{"kind":"card","parentId":null,"order":0,"fingerprint":"","children":"","explicit":""},"c":{"kind":"card","parentId":null,"order":0,"fingerprint":"","children":"","explicit":""}}}', kept: ['c'] },
    { name: 'unknown members are ignored', text: file({ c: { ...node('card', null), extra: 1 } }, { whatever: true }), kept: ['c'] },
  ])('$name', ({ text, kept }) => {
    const layout = readSidecar(text)!;
    expect(Object.keys(layout.nodes).sort()).toEqual(kept);
    expect(Object.getPrototypeOf(layout.nodes)).toBeNull();
    expect(encodeLayout(layout)).not.toContain('extra');
  });

  it.each([
    { name: 'a compact entry of 12 values', text: '{"formatVersion":2,"entries":[["a",3,-1,0,0,290,190,0,-1,0,"","",""],["b",3,-1,0,0,290,190,0,-1,0,"",""]]}' },
    { name: 'a compact kind index out of range', text: '{"formatVersion":2,"entries":[["a",4,-1,0,0,290,190,0,-1,0,"","",""]]}' },
    { name: 'a compact reference beyond the entries', text: '{"formatVersion":2,"entries":[["a",3,5,0,0,290,190,0,-1,0,"","",""]]}' },
    { name: 'formatVersion 7', text: '{"formatVersion":7,"nodes":{},"identity":{}}' },
    { name: 'not JSON', text: '{"formatVersion":1,' },
    { name: 'an empty text', text: '' },
  ])('$name makes the whole file unreadable', ({ text }) => {
    expect(readSidecar(text)).toBeNull();
  });

  it('keeps sets by their rules: names, repeated ids, cards once, one parent, no cycles', () => {
    const text = file(
      { c1: node('card', null), c2: node('card', null) },
      {
        savedSelections: [
          { id: 's1', name: ' Act one ', cardIds: [], tint: ' Teal ', entries: [{ kind: 'card', id: 'c1' }, { kind: 'card', id: 'c1' }, { kind: 'set', id: 's2' }, { kind: 'set', id: 's3' }] },
          { id: 's2', name: 'Two', cardIds: ['c2'], entries: [{ kind: 'set', id: 's1' }, { kind: 'card', id: 'c2', hidden: true }] },
          { id: 's3', name: 'Three', cardIds: [], entries: [] },
          { id: 's4', name: 'Four', cardIds: [], entries: [{ kind: 'set', id: 's3' }] },
          { id: 's5', name: 'n'.repeat(201), cardIds: [] },
          { id: 's6', name: '   ', cardIds: [] },
          { id: 's1', name: 'Again', cardIds: [] },
        ],
        selectionIdentity: { gone: identity('card') },
      },
    );
    const sets = readSidecar(text)!.savedSelections!;
    expect(sets.map((s) => s.id)).toEqual(['s1', 's2', 's3', 's4']);
    expect(sets[0]).toEqual({ id: 's1', name: 'Act one', tint: 'teal', cardIds: ['c1'], entries: [{ kind: 'card', id: 'c1' }, { kind: 'set', id: 's2' }, { kind: 'set', id: 's3' }] });
    // s2 would contain itself through s1; s3 already belongs to s1.
    expect(sets[1]!.entries).toEqual([{ kind: 'card', id: 'c2', hidden: true }]);
    expect(sets[3]!.entries).toEqual([]);
  });

  it('keeps fitted orders only for children drawn in that container, and "$root" for the top level', () => {
    const text = file({ b: node('board', null), k: node('column', 'b'), j: node('column', 'b'), c: node('card', null) }, { fittedOrder: { b: ['j', 'k', 'j', 'c'], [ROOT]: ['c', 'b', 'k'], c: [], nope: ['k'] } });
    expect(plain({ fittedOrder: readSidecar(text)!.fittedOrder } as StoryMapLayout)).toEqual({ fittedOrder: { b: ['j', 'k'], [ROOT]: ['c', 'b'] } });
  });
});

describe('signatures', () => {
  it.each([
    ['', 'ztntfp-17wdrqx'],
    ['a', '1r9wi7g-1wzaxxk'],
    ['\u{1F600}', '1kdnhdk-d1ty04'],
  ])('%j signs as %s', (text, expected) => {
    expect(signature(text)).toBe(expected);
  });
});
