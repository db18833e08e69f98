// The canvas side of the edge store: which edges React Flow draws (both ends drawn, near the view
// on large maps), their selection, and port gestures passed on to the registered handlers.
import { useReactFlow, useStoreApi, type Connection, type Edge, type EdgeChange, type FinalConnectionState, type Node, type Viewport } from '@xyflow/react';
import { useCallback, useMemo, useRef, useState } from 'react';
import { useStore } from 'zustand';
import { absoluteRect, type Rect } from '../arrange/geometry';
import type { StoryMapLayout } from '../model/types';
import { EdgeGrid, type MapEdge } from './edges';
import { drawnEdges, type MapEdgeStore, type PortConnection } from './edgeStore';
import type { MapEdgeData } from './MapEdgeView';

const toPorts = (c: Connection | Edge): PortConnection => ({
  from: { card: c.source, port: c.sourceHandle ?? '' },
  to: { card: c.target, port: c.targetHandle ?? '' },
});

/** The view in map units, widened by one view on each side so short pans find their edges drawn. */
export function viewRect(viewport: Viewport, width: number, height: number): Rect {
  const w = width / viewport.zoom;
  const h = height / viewport.zoom;
  return { x: -viewport.x / viewport.zoom - w, y: -viewport.y / viewport.zoom - h, width: 3 * w, height: 3 * h };
}

export function useMapConnections(store: MapEdgeStore, layout: StoryMapLayout, nodes: readonly Node[], readOnly: boolean) {
  const flow = useReactFlow();
  const flowStore = useStoreApi();
  const storyEdges = useStore(store, (s) => s.storyEdges);
  const extraEdges = useStore(store, (s) => s.extraEdges);
  const selectedIds = useStore(store, (s) => s.selected);
  const handlers = useStore(store, (s) => s.handlers);
  const [view, setView] = useState<Rect | null>(null);

  const all = useMemo(() => drawnEdges({ storyEdges, extraEdges }), [storyEdges, extraEdges]);
  const grid = useMemo(() => new EdgeGrid(all, (id) => (layout.nodes[id] ? absoluteRect(layout.nodes, id) : null)), [all, layout.nodes]);
  const shown = useMemo(() => new Set(nodes.map((n) => n.id)), [nodes]);
  const cache = useRef(new Map<MapEdge, { selected: boolean; edge: Edge<MapEdgeData> }>());

  const edges = useMemo(() => {
    const selected = new Set(selectedIds);
    const near = view ? grid.query(view) : all;
    const next = new Map<MapEdge, { selected: boolean; edge: Edge<MapEdgeData> }>();
    const out: Edge<MapEdgeData>[] = [];
    for (const e of near) {
      if (!shown.has(e.source) || !shown.has(e.target)) continue;
      const isSelected = selected.has(e.id);
      const old = cache.current.get(e);
      const edge =
        old && old.selected === isSelected
          ? old.edge
          : { id: e.id, type: 'mapEdge', source: e.source, target: e.target, sourceHandle: e.sourcePort, targetHandle: e.targetPort, selected: isSelected, data: { edge: e } };
      next.set(e, { selected: isSelected, edge });
      out.push(edge);
    }
    cache.current = next;
    return out;
  }, [all, grid, view, shown, selectedIds]);

  const latest = useRef({ handlers, selectedIds, all });
  latest.current = { handlers, selectedIds, all };

  const onEdgesChange = useCallback(
    (changes: EdgeChange[]) => {
      const picked = new Set(latest.current.selectedIds);
      let changed = false;
      for (const c of changes) {
        if (c.type !== 'select') continue;
        changed = true;
        if (c.selected) picked.add(c.id);
        else picked.delete(c.id);
      }
      if (changed) store.getState().selectEdges([...picked]);
    },
    [store],
  );

  const onConnect = useCallback((c: Connection) => latest.current.handlers?.connect?.(toPorts(c)), []);
  const isValidConnection = useCallback((c: Connection | Edge) => latest.current.handlers?.canConnect?.(toPorts(c)) ?? true, []);
  const onConnectEnd = useCallback(
    (event: MouseEvent | TouchEvent, state: FinalConnectionState) => {
      const from = state.fromHandle;
      if (state.isValid || state.toNode || !from?.nodeId) return;
      const at = 'changedTouches' in event ? event.changedTouches[0] : event;
      if (!at) return;
      const point = flow.screenToFlowPosition({ x: at.clientX, y: at.clientY });
      latest.current.handlers?.dropOnCanvas?.({ card: from.nodeId, port: from.id ?? '' }, point);
    },
    [flow],
  );
  const onReconnect = useCallback((old: Edge, c: Connection) => {
    const edge = latest.current.all.find((e) => e.id === old.id);
    if (edge) latest.current.handlers?.reconnect?.(edge, toPorts(c));
  }, []);

  const onViewport = useCallback(
    (viewport: Viewport) => {
      const { width, height } = flowStore.getState();
      setView(width > 0 && height > 0 ? viewRect(viewport, width, height) : null);
    },
    [flowStore],
  );

  const connectable = !readOnly && !!(handlers?.connect || handlers?.dropOnCanvas);
  return {
    edges,
    onEdgesChange,
    onConnect,
    onConnectEnd,
    onReconnect,
    isValidConnection,
    onViewport,
    connectable,
    reconnectable: !readOnly && !!handlers?.reconnect,
  };
}
