// Story connections as the canvas draws them: from the analysed edges to card ports, and, on large
// maps, only those near the view, found through a coarse grid.
import type { Rect } from '../arrange/geometry';
import type { NarrativeAnalysis, PlayNode } from '../../story/playDocument';
import { INPUT_PORT, OUTPUT_PORT, optionHue, optionPort } from './ports';

export interface MapEdge {
  id: string;
  /** Card ids. */
  source: string;
  target: string;
  /** Port ids of `cardPorts`. */
  sourcePort: string;
  targetPort: string;
  label: string;
  /** Set when the writer gave the connection a caption of their own. */
  automaticLabel?: string;
  customCaption?: string;
  kind: 'choice' | 'merge' | 'from' | 'loop' | (string & {});
  removable: boolean;
  /** The option's hue for a choice edge. */
  hue?: number;
}

/** Card id → number of choice options, for the cards analysed as choices. */
export function choiceOptionsOf(analysis: NarrativeAnalysis | null): Map<string, number> {
  const out = new Map<string, number>();
  for (const node of analysis?.doc.nodes ?? []) if (node.type === 'choice') out.set(node.source.cardId, node.choices.length);
  return out;
}

/** The analysed edges leaving from the right port: a choice's edges from their option's port. */
export function mapEdgesOf(analysis: NarrativeAnalysis | null): MapEdge[] {
  if (!analysis) return [];
  const byCard = new Map<string, PlayNode>();
  const byId = new Map<string, PlayNode>();
  for (const node of analysis.doc.nodes) {
    if (!byCard.has(node.source.cardId)) byCard.set(node.source.cardId, node);
    if (!byId.has(node.id)) byId.set(node.id, node);
  }
  const used = new Map<string, Set<number>>();
  return analysis.edges.map((edge) => {
    const node = byCard.get(edge.source);
    let sourcePort = OUTPUT_PORT;
    let hue: number | undefined;
    if (node?.type === 'choice' && edge.kind === 'choice') {
      const taken = used.get(edge.source) ?? new Set<number>();
      used.set(edge.source, taken);
      const index = node.choices.findIndex(
        (c, i) => !taken.has(i) && (edge.outcomeId !== undefined ? c.id === edge.outcomeId : byId.get(c.target)?.source.cardId === edge.target),
      );
      if (index >= 0) {
        taken.add(index);
        sourcePort = optionPort(index);
        hue = optionHue(index);
      }
    }
    const out: MapEdge = { id: edge.id, source: edge.source, target: edge.target, sourcePort, targetPort: INPUT_PORT, label: edge.label, kind: edge.kind, removable: edge.removable };
    if (hue !== undefined) out.hue = hue;
    if (edge.customCaption !== undefined) {
      out.customCaption = edge.customCaption;
      if (edge.automaticLabel !== undefined) out.automaticLabel = edge.automaticLabel;
    }
    return out;
  });
}

export const EDGE_CULL_FROM = 2000;
export const EDGE_CELL = 2048;
const ALWAYS_SPAN = 64;
const ALL_FROM_CELLS = 4096;

/** The edges of a large map indexed by the grid cells their end cards span. */
export class EdgeGrid {
  private readonly cells = new Map<string, MapEdge[]>();
  private readonly always: MapEdge[] = [];
  private readonly all: readonly MapEdge[];

  constructor(edges: readonly MapEdge[], rectOf: (id: string) => Rect | null) {
    this.all = edges;
    if (edges.length <= EDGE_CULL_FROM) return;
    for (const edge of edges) {
      const a = rectOf(edge.source);
      const b = rectOf(edge.target);
      if (!a || !b) continue;
      const x0 = Math.floor(Math.min(a.x, b.x) / EDGE_CELL);
      const y0 = Math.floor(Math.min(a.y, b.y) / EDGE_CELL);
      const x1 = Math.floor(Math.max(a.x + a.width, b.x + b.width) / EDGE_CELL);
      const y1 = Math.floor(Math.max(a.y + a.height, b.y + b.height) / EDGE_CELL);
      if ((x1 - x0 + 1) * (y1 - y0 + 1) > ALWAYS_SPAN) {
        this.always.push(edge);
        continue;
      }
      for (let x = x0; x <= x1; x++)
        for (let y = y0; y <= y1; y++) {
          const key = `${x},${y}`;
          const list = this.cells.get(key);
          if (list) list.push(edge);
          else this.cells.set(key, [edge]);
        }
    }
  }

  /** The edges to draw for a view given in map units. */
  query(view: Rect): readonly MapEdge[] {
    if (this.all.length <= EDGE_CULL_FROM) return this.all;
    const x0 = Math.floor(view.x / EDGE_CELL);
    const y0 = Math.floor(view.y / EDGE_CELL);
    const x1 = Math.floor((view.x + view.width) / EDGE_CELL);
    const y1 = Math.floor((view.y + view.height) / EDGE_CELL);
    if ((x1 - x0 + 1) * (y1 - y0 + 1) > ALL_FROM_CELLS) return this.all;
    const seen = new Set<MapEdge>(this.always);
    for (let x = x0; x <= x1; x++)
      for (let y = y0; y <= y1; y++) for (const edge of this.cells.get(`${x},${y}`) ?? []) seen.add(edge);
    return [...seen];
  }
}
