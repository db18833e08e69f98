// Layouts made from a seed, for properties that need thousands of nodes.
import { keyed } from '../model/ids';
import { signature } from '../model/signature';
import type { Keyed, MapKind, MapNode, NodeIdentity, StoryMapLayout } from '../model/types';

export function seeded(seed: number): () => number {
  let a = seed >>> 0;
  return () => {
    a = (a + 0x6d2b79f5) >>> 0;
    let t = a;
    t = Math.imul(t ^ (t >>> 15), t | 1);
    t ^= t + Math.imul(t ^ (t >>> 7), t | 61);
    return ((t ^ (t >>> 14)) >>> 0) / 4294967296;
  };
}

/** A legal layout of exactly `count` nodes: boards, columns inside them, groups and cards inside those. */
export function randomLayout(count: number, seed: number): StoryMapLayout {
  const random = seeded(seed);
  const pick = <T>(list: readonly T[]): T => list[Math.floor(random() * list.length)]!;
  const real = (low: number, high: number) => low + random() * (high - low);
  const nodes: Keyed<MapNode> = keyed();
  const identity: Keyed<NodeIdentity> = keyed();
  const byKind: Record<MapKind, string[]> = { board: [], column: [], group: [], card: [] };
  for (let i = 0; i < count; i++) {
    const id = `n${i.toString(36)}_${Math.floor(random() * 1e6).toString(36)}`;
    const kind: MapKind = i === 0 || random() < 0.02 ? 'board' : byKind.column.length === 0 || random() < 0.08 ? 'column' : random() < 0.1 ? 'group' : 'card';
    const parentChoices: (string | null)[] =
      kind === 'board' ? [null] : kind === 'column' ? [...byKind.board.slice(-3), null] : kind === 'group' ? [...byKind.column.slice(-3), null] : [...byKind.column.slice(-3), ...byKind.group.slice(-3), null];
    const parentId = pick(parentChoices);
    const node: MapNode = {
      kind,
      parentId,
      x: real(-10_000_000, 10_000_000),
      y: real(-5000, 5000),
      width: real(40, 5000),
      height: real(40, 1_000_000),
      collapsed: random() < 0.1,
    };
    if (kind === 'board') node.hidden = random() < 0.2;
    if (kind === 'card' && random() < 0.2) node.headerMode = pick(['title-hidden', 'hidden'] as const);
    if (kind === 'card' && random() < 0.2) node.autoHeight = true;
    if (random() < 0.1) node.editorSize = { width: real(360, 4000), height: real(280, 4000) };
    nodes[id] = node;
    identity[id] = {
      kind,
      parentId: kind === 'board' ? null : pick([...byKind.board, ...byKind.column].slice(-4).concat([null as unknown as string])) ?? null,
      order: Math.floor(random() * 200),
      fingerprint: signature(id),
      children: random() < 0.5 ? '' : signature(`${id}/c`),
      explicit: random() < 0.8 ? '' : signature(`${id}/e`),
    };
    byKind[kind].push(id);
  }
  return {
    formatVersion: 1,
    nodes,
    identity,
    orderDirty: byKind.column.slice(0, 2).sort(),
    viewport: { x: real(-1000, 1000), y: real(-1000, 1000), zoom: real(0.00001, 2) },
  };
}

const tenth = (v: number) => Math.round(v * 10) / 10;

/** The layout as it reads back from its own text: positions and sizes to a tenth, zoom to a millionth. */
export function rounded(layout: StoryMapLayout): StoryMapLayout {
  const nodes: Keyed<MapNode> = keyed();
  for (const id of Object.keys(layout.nodes)) {
    const n = layout.nodes[id]!;
    nodes[id] = {
      ...n,
      x: tenth(n.x),
      y: tenth(n.y),
      width: tenth(n.width),
      height: tenth(n.height),
      ...(n.editorSize ? { editorSize: { width: tenth(n.editorSize.width), height: tenth(n.editorSize.height) } } : {}),
    };
  }
  const out: StoryMapLayout = { ...layout, nodes };
  if (layout.viewport) out.viewport = { x: tenth(layout.viewport.x), y: tenth(layout.viewport.y), zoom: Math.round(layout.viewport.zoom * 1e6) / 1e6 };
  return out;
}
