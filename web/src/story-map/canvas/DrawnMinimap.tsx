// The overview of a large map: one path per node kind (each distinct rectangle drawn once) and the
// view's outline. A click centres the view there, a drag pans, the wheel zooms about the centre.
import { useReactFlow, useStore } from '@xyflow/react';
import { memo, useMemo, useRef } from 'react';
import { absoluteRect, type Rect } from '../arrange/geometry';
import { ZOOM_MAX, ZOOM_MIN } from '../model/ranges';
import type { MapKind, StoryMapLayout } from '../model/types';

export const MINIMAP_SIZE = { width: 220, height: 150 } as const;
const KINDS: readonly MapKind[] = ['board', 'column', 'group', 'card'];

export interface MinimapShape {
  /** Map units → minimap pixels. */
  scale: number;
  offsetX: number;
  offsetY: number;
  paths: Record<MapKind, string>;
}

/** The minimap's paths for the given nodes, fitted into its box. */
export function minimapShape(layout: StoryMapLayout, ids: readonly string[]): MinimapShape {
  const rects: { kind: MapKind; r: Rect }[] = [];
  let minX = Infinity;
  let minY = Infinity;
  let maxX = -Infinity;
  let maxY = -Infinity;
  for (const id of ids) {
    const node = layout.nodes[id];
    if (!node) continue;
    const r = absoluteRect(layout.nodes, id);
    rects.push({ kind: node.kind, r });
    minX = Math.min(minX, r.x);
    minY = Math.min(minY, r.y);
    maxX = Math.max(maxX, r.x + r.width);
    maxY = Math.max(maxY, r.y + r.height);
  }
  const paths: Record<MapKind, string> = { board: '', column: '', group: '', card: '' };
  if (rects.length === 0) return { scale: 1, offsetX: 0, offsetY: 0, paths };
  const scale = Math.min(MINIMAP_SIZE.width / Math.max(1, maxX - minX), MINIMAP_SIZE.height / Math.max(1, maxY - minY));
  const offsetX = (MINIMAP_SIZE.width - (maxX - minX) * scale) / 2 - minX * scale;
  const offsetY = (MINIMAP_SIZE.height - (maxY - minY) * scale) / 2 - minY * scale;
  const seen: Record<MapKind, Set<string>> = { board: new Set(), column: new Set(), group: new Set(), card: new Set() };
  const parts: Record<MapKind, string[]> = { board: [], column: [], group: [], card: [] };
  const round = (v: number) => Math.round(v * 10) / 10;
  for (const { kind, r } of rects) {
    const x = round(r.x * scale + offsetX);
    const y = round(r.y * scale + offsetY);
    const w = Math.max(0.5, round(r.width * scale));
    const h = Math.max(0.5, round(r.height * scale));
    const d = `M${x} ${y}h${w}v${h}h${-w}z`;
    if (seen[kind].has(d)) continue;
    seen[kind].add(d);
    parts[kind].push(d);
  }
  for (const kind of KINDS) paths[kind] = parts[kind].join('');
  return { scale, offsetX, offsetY, paths };
}

/** The zoom after a wheel step on the minimap. */
export function minimapWheelZoom(zoom: number, deltaY: number): number {
  return Math.min(ZOOM_MAX, Math.max(ZOOM_MIN, zoom * Math.exp(-deltaY * 0.002)));
}

const viewSelector = (s: { transform: [number, number, number]; width: number; height: number }) =>
  `${s.transform[0]},${s.transform[1]},${s.transform[2]},${s.width},${s.height}`;

export const DrawnMinimap = memo(function DrawnMinimap({ layout, ids }: { layout: StoryMapLayout; ids: readonly string[] }) {
  const flow = useReactFlow();
  const shape = useMemo(() => minimapShape(layout, ids), [layout, ids]);
  const view = useStore(viewSelector);
  const [tx, ty, zoom, width, height] = view.split(',').map(Number) as [number, number, number, number, number];
  const dragging = useRef(false);
  const svg = useRef<SVGSVGElement>(null);

  const toMap = (clientX: number, clientY: number) => {
    const box = svg.current!.getBoundingClientRect();
    return { x: (clientX - box.x - shape.offsetX) / shape.scale, y: (clientY - box.y - shape.offsetY) / shape.scale };
  };
  const centreAt = (clientX: number, clientY: number) => {
    const p = toMap(clientX, clientY);
    void flow.setCenter(p.x, p.y, { zoom: flow.getZoom() });
  };
  const viewBox = {
    x: (-tx / zoom) * shape.scale + shape.offsetX,
    y: (-ty / zoom) * shape.scale + shape.offsetY,
    w: (width / zoom) * shape.scale,
    h: (height / zoom) * shape.scale,
  };

  return (
    <svg
      ref={svg}
      className="story-map-minimap nodrag nopan nowheel"
      data-story-map-minimap="drawn"
      width={MINIMAP_SIZE.width}
      height={MINIMAP_SIZE.height}
      onPointerDown={(e) => {
        dragging.current = true;
        e.currentTarget.setPointerCapture(e.pointerId);
        centreAt(e.clientX, e.clientY);
      }}
      onPointerMove={(e) => dragging.current && centreAt(e.clientX, e.clientY)}
      onPointerUp={() => (dragging.current = false)}
      onWheel={(e) => {
        const centre = { x: (width / 2 - tx) / zoom, y: (height / 2 - ty) / zoom };
        void flow.setCenter(centre.x, centre.y, { zoom: minimapWheelZoom(zoom, e.deltaY) });
      }}
    >
      {KINDS.map((kind) => (shape.paths[kind] ? <path key={kind} className={`story-map-minimap-${kind}`} d={shape.paths[kind]} /> : null))}
      <rect className="story-map-minimap-view" x={viewBox.x} y={viewBox.y} width={Math.max(1, viewBox.w)} height={Math.max(1, viewBox.h)} />
    </svg>
  );
});
