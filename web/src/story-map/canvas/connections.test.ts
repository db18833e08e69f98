import { describe, expect, it } from 'vitest';
import type { NarrativeAnalysis } from '../../story/playDocument';
import { EDGE_CELL, EdgeGrid, choiceOptionsOf, mapEdgesOf, type MapEdge } from './edges';
import { createMapEdges, drawnEdges } from './edgeStore';
import { cardPorts, drawnPortSize, hitSizes, optionHue } from './ports';

describe('card ports', () => {
  it.each([
    ['no story type has none', null, 0, { width: 290, height: 190 }, []],
    ['a story card: input left, output right at 30', 'standard', 0, { width: 290, height: 190 }, ['in left 30', 'out right 30']],
    ['a short card puts them at half its height', 'ending', 0, { width: 290, height: 40 }, ['in left 20', 'out right 20']],
    [
      'a choice: options down the right from 112, 27 apart, then the add port',
      'choice',
      2,
      { width: 290, height: 190 },
      ['in left 30', 'option-0 right 112', 'option-1 right 139', 'add-option right 166'],
    ],
    ['options that do not fit go along the bottom', 'choice', 4, { width: 290, height: 190 }, ['in left 30', 'option-0 bottom 91', 'option-1 bottom 118', 'option-2 bottom 145', 'option-3 bottom 172', 'add-option bottom 199']],
    ['a collapsed choice keeps its options along the bottom', 'choice', 1, { width: 290, height: 190, collapsed: true }, ['in left 30', 'option-0 bottom 131.5', 'add-option bottom 158.5']],
  ])('%s', (_name, type, options, card, expected) => {
    expect(cardPorts(card, type, options).map((p) => `${p.id} ${p.side} ${p.offset}`)).toEqual(expected);
  });

  it('colours options by the golden angle and draws the add port larger', () => {
    const ports = cardPorts({ width: 290, height: 300 }, 'choice', 3);
    const hues = ports.filter((p) => p.kind === 'option').map((p) => p.hue!);
    [210, 347.508, 125.016].forEach((hue, i) => expect(hues[i]).toBeCloseTo(hue));
    expect(ports.find((p) => p.kind === 'addOption')?.size).toBe(18);
    expect(ports.find((p) => p.kind === 'option')?.size).toBe(12);
  });
});

describe('hit and port sizes across zooms', () => {
  it.each([
    [1, false, { connectionRadius: 28, reconnectionRadius: 16, edgeHitWidth: 24, portHitSize: 28 }],
    [0.5, true, { connectionRadius: 80, reconnectionRadius: 48, edgeHitWidth: 72, portHitSize: 88 }],
    // Below 0.03 the zoom counts as 0.03, so the sizes stop growing.
    [0.001, false, { connectionRadius: 28 / 0.03, reconnectionRadius: 16 / 0.03, edgeHitWidth: 24 / 0.03, portHitSize: 28 / 0.03 }],
  ])('zoom %s, touch %s', (zoom, touch, expected) => {
    const sizes = hitSizes(zoom, touch);
    for (const [key, value] of Object.entries(expected)) expect(sizes[key as keyof typeof sizes]).toBeCloseTo(value);
  });

  it.each([
    [16, 2, false, 16],
    [16, 0.25, false, 32],
    [10, 1, true, 22],
    [32, 0.01, false, 16 / 0.03],
  ])('handle size %s at zoom %s (touch %s) is drawn %s', (handle, zoom, touch, expected) => {
    expect(drawnPortSize(handle, zoom, touch)).toBeCloseTo(expected);
  });
});

function analysisOf(): NarrativeAnalysis {
  const node = (cardId: string, type: string, choices: { id?: string; target: string }[] = []) => ({
    id: `n-${cardId}`,
    type,
    source: { cardId },
    choices: choices.map((c) => ({ ...c, text: c.target, kind: 'menu', source: 'explicit' })),
  });
  return {
    doc: {
      nodes: [
        node('ask', 'choice', [{ target: 'n-left' }, { id: 'r', target: 'n-right' }, { target: 'n-left' }]),
        node('left', 'standard'),
        node('right', 'ending'),
      ],
    },
    edges: [
      { id: 'ask:left', source: 'ask', target: 'left', label: 'Left', kind: 'choice', removable: true },
      { id: 'ask:outcome:r', source: 'ask', target: 'right', outcomeId: 'r', label: 'Right', kind: 'choice', removable: true },
      { id: 'ask:left#2', source: 'ask', target: 'left', label: 'Left again', kind: 'choice', removable: true },
      { id: 'left:right', source: 'left', target: 'right', label: 'from', kind: 'from', removable: true },
    ],
  } as unknown as NarrativeAnalysis;
}

describe('story edges on ports', () => {
  it('leave a choice from the port of their own option and other cards from their output', () => {
    const edges = mapEdgesOf(analysisOf());
    expect(edges.map((e) => `${e.id} ${e.sourcePort}->${e.targetPort}`)).toEqual([
      'ask:left option-0->in',
      'ask:outcome:r option-1->in',
      'ask:left#2 option-2->in',
      'left:right out->in',
    ]);
    expect(edges[1]!.hue).toBeCloseTo(optionHue(1));
    expect(edges[3]!.hue).toBeUndefined();
    expect(choiceOptionsOf(analysisOf())).toEqual(new Map([['ask', 3]]));
    expect(mapEdgesOf(null)).toEqual([]);
  });
});

describe('edges near the view on large maps', () => {
  const edge = (id: string, source: string, target: string): MapEdge => ({ id, source, target, sourcePort: 'out', targetPort: 'in', label: '', kind: 'from', removable: true });
  // Pairs of cards side by side, one pair per grid cell along a row.
  const rects = new Map<string, { x: number; y: number; width: number; height: number }>();
  const many: MapEdge[] = [];
  for (let i = 0; i < 2100; i++) {
    rects.set(`a${i}`, { x: i * EDGE_CELL + 10, y: 10, width: 100, height: 100 });
    rects.set(`b${i}`, { x: i * EDGE_CELL + 500, y: 10, width: 100, height: 100 });
    many.push(edge(`e${i}`, `a${i}`, `b${i}`));
  }
  // One edge across 100 cells, always drawn.
  rects.set('far', { x: 100 * EDGE_CELL + 10, y: 10, width: 100, height: 100 });
  many.push(edge('long', 'a0', 'far'));
  const grid = new EdgeGrid(many, (id) => rects.get(id) ?? null);

  it.each([
    ['a view over cells 3 and 4 finds their edges and the long one', { x: 3 * EDGE_CELL, y: 0, width: EDGE_CELL * 1.5, height: 500 }, ['e3', 'e4', 'long']],
    ['a view far below the row finds only the long edge', { x: 0, y: 50 * EDGE_CELL, width: 100, height: 100 }, ['long']],
  ])('%s', (_name, view, expected) => {
    expect(grid.query(view).map((e) => e.id).sort()).toEqual(expected.sort());
  });

  it('takes every edge when the view covers more than 4,096 cells or the map has few edges', () => {
    expect(grid.query({ x: 0, y: 0, width: 70 * EDGE_CELL, height: 70 * EDGE_CELL })).toHaveLength(many.length);
    const few = many.slice(0, 10);
    expect(new EdgeGrid(few, (id) => rects.get(id) ?? null).query({ x: -1e6, y: -1e6, width: 1, height: 1 })).toBe(few);
  });
});

describe('the edge store', () => {
  const e = (id: string, label = id): MapEdge => ({ id, source: 'a', target: 'b', sourcePort: 'out', targetPort: 'in', label, kind: 'from', removable: true });

  it('draws a tool edge in place of the story edge with its id and drops selections of vanished edges', () => {
    const store = createMapEdges();
    store.getState().setStoryEdges([e('one'), e('two')]);
    store.getState().setExtraEdges([e('two', 'proposed'), e('three')]);
    expect(drawnEdges(store.getState()).map((x) => `${x.id}:${x.label}`)).toEqual(['one:one', 'two:proposed', 'three:three']);
    store.getState().selectEdges(['one', 'three']);
    store.getState().setExtraEdges([]);
    store.getState().setStoryEdges([e('one')]);
    expect(store.getState().selected).toEqual(['one']);
  });

  it('removes only its own handlers', () => {
    const store = createMapEdges();
    const first = { connect: () => undefined };
    const second = { connect: () => undefined };
    const dropFirst = store.getState().setHandlers(first);
    store.getState().setHandlers(second);
    dropFirst();
    expect(store.getState().handlers).toBe(second);
  });
});
