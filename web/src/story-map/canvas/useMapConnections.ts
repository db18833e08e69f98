// The canvas side of the edge store: which edges React Flow draws (both ends drawn, near the view
// on large maps), their selection, and port gestures passed on to the registered handlers.
import { useReactFlow, useStoreApi, type Connection, type Edge, type EdgeChange, type FinalConnectionState, type Node, type Viewport } from '@xyflow/react';
import { useCallback, useMemo, useRef, useState, type MouseEvent as ReactMouseEvent } from 'react';
import { useStore } from 'zustand';
import { absoluteRect, type Rect } from '../arrange/geometry';
import type { StoryMapLayout } from '../model/types';
import { EdgeGrid, type MapEdge } from './edges';
import { drawnEdges, type MapEdgeStore, type PortConnection } from './edgeStore';
import { EDGE_Z_INDEX } from './mapNodes';
import type { MapEdgeData } from './MapEdgeView';
import { edgeMarks, NO_MARKS, type PathMarks } from './pathMarks';

const toPorts = (c: Connection | Edge): PortConnection => ({
  from: { card: c.source, port: c.sourceHandle ?? '' },
  to: { card: c.target, port: c.targetHandle ?? '' },
});

function pointerOf(event: MouseEvent | TouchEvent): { x: number; y: number } | null {
  const at = 'changedTouches' in event ? event.changedTouches[0] : event;
  return at ? { x: at.clientX, y: at.clientY } : null;
}

/** The story card under a screen point, if any; frames (boards, columns) do not count. */
function cardAt(at: { x: number; y: number }): string | null {
  if (typeof document.elementsFromPoint !== 'function') return null;
  for (const el of document.elementsFromPoint(at.x, at.y)) {
    const node = el.closest('.react-flow__node');
    if (node?.classList.contains('react-flow__node-mapCard')) return node.getAttribute('data-id');
  }
  return null;
}

/** The view in map units, widened by one view on each side so short pans find their edges drawn. */
export function viewRect(viewport: Viewport, width: number, height: number): Rect {
  const w = width / viewport.zoom;
  const h = height / viewport.zoom;
  return { x: -viewport.x / viewport.zoom - w, y: -viewport.y / viewport.zoom - h, width: 3 * w, height: 3 * h };
}

export function useMapConnections(store: MapEdgeStore, layout: StoryMapLayout, nodes: readonly Node[], readOnly: boolean, marks: PathMarks = NO_MARKS) {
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
  const cache = useRef(new Map<MapEdge, { selected: boolean; path: MapEdgeData['path']; edge: Edge<MapEdgeData> }>());
  const pathEdges = useMemo(() => edgeMarks(marks, all), [marks, all]);
  const lastEdges = useRef<Edge<MapEdgeData>[]>([]);

  const edges = useMemo(() => {
    const selected = new Set(selectedIds);
    const near = view ? grid.query(view) : all;
    const next = new Map<MapEdge, { selected: boolean; path: MapEdgeData['path']; edge: Edge<MapEdgeData> }>();
    const out: Edge<MapEdgeData>[] = [];
    for (const e of near) {
      if (!shown.has(e.source) || !shown.has(e.target)) continue;
      const isSelected = selected.has(e.id);
      const path = pathEdges.options.has(e.id) ? 'option' : pathEdges.onPath.has(e.id) ? 'step' : undefined;
      const old = cache.current.get(e);
      let edge: Edge<MapEdgeData>;
      if (old && old.selected === isSelected && old.path === path) edge = old.edge;
      else {
        edge = { id: e.id, type: 'mapEdge', source: e.source, target: e.target, sourceHandle: e.sourcePort, targetHandle: e.targetPort, selected: isSelected, zIndex: EDGE_Z_INDEX, data: path ? { edge: e, path } : { edge: e } };
        // A click on a possible next step chooses it; selecting the edge would select its two
        // cards and so move the path's waypoints.
        if (path === 'option') {
          edge.selectable = false;
          edge.domAttributes = { 'data-path-option': '' } as Edge['domAttributes'];
        }
      }
      next.set(e, { selected: isSelected, path, edge });
      out.push(edge);
    }
    cache.current = next;
    // The same edges as before keep their array: the canvas's handed nodes follow it.
    const last = lastEdges.current;
    if (last.length === out.length && last.every((edge, i) => edge === out[i])) return last;
    lastEdges.current = out;
    return out;
  }, [all, grid, view, shown, selectedIds, pathEdges]);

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

  // Where the pointer went down, so a drop can tell a slip from a drag.
  const started = useRef<{ x: number; y: number } | null>(null);
  const onConnectStart = useCallback((event: MouseEvent | TouchEvent) => {
    started.current = pointerOf(event);
  }, []);
  const onConnect = useCallback((c: Connection) => latest.current.handlers?.connect?.(toPorts(c)), []);
  const isValidConnection = useCallback((c: Connection | Edge) => latest.current.handlers?.canConnect?.(toPorts(c)) ?? true, []);
  const onConnectEnd = useCallback(
    (event: MouseEvent | TouchEvent, state: FinalConnectionState) => {
      const from = state.fromHandle;
      const at = pointerOf(event);
      const start = started.current;
      started.current = null;
      if (state.isValid || !from?.nodeId || !at) return;
      const handlers = latest.current.handlers;
      const fromEnd = { card: from.nodeId, port: from.id ?? '' };
      // Let go over a card's body rather than a port: a connection to the card.
      const card = state.toNode?.type === 'mapCard' ? state.toNode.id : cardAt(at);
      if (card) return handlers?.connect?.({ from: fromEnd, to: { card, port: '' } });
      const point = flow.screenToFlowPosition(at);
      handlers?.dropOnCanvas?.(fromEnd, point, start ? Math.hypot(at.x - start.x, at.y - start.y) : 0);
    },
    [flow],
  );

  const reconnectStart = useRef<{ x: number; y: number } | null>(null);
  const reconnected = useRef(false);
  const onReconnectStart = useCallback((event: ReactMouseEvent) => {
    reconnectStart.current = { x: event.clientX, y: event.clientY };
    reconnected.current = false;
  }, []);
  const onReconnect = useCallback((old: Edge, c: Connection) => {
    const edge = latest.current.all.find((e) => e.id === old.id);
    if (!edge) return;
    reconnected.current = true;
    const end = c.source !== old.source || c.sourceHandle !== old.sourceHandle ? 'source' : 'target';
    const to = end === 'source' ? { card: c.source, port: c.sourceHandle ?? '' } : { card: c.target, port: c.targetHandle ?? '' };
    latest.current.handlers?.reconnect?.(edge, { end, to, moved: Number.POSITIVE_INFINITY });
  }, []);
  const onReconnectEnd = useCallback((event: MouseEvent | TouchEvent, old: Edge, fixed: 'source' | 'target', state: FinalConnectionState) => {
    const start = reconnectStart.current;
    reconnectStart.current = null;
    if (reconnected.current) return;
    const edge = latest.current.all.find((e) => e.id === old.id);
    const at = pointerOf(event);
    if (!edge || !at) return;
    // The end that moved is the one opposite the fixed handle.
    const end = fixed === 'target' ? 'source' : 'target';
    const card = state.toNode?.type === 'mapCard' ? state.toNode.id : cardAt(at);
    const moved = start ? Math.hypot(at.x - start.x, at.y - start.y) : 0;
    latest.current.handlers?.reconnect?.(edge, { end, to: card ? { card, port: '' } : null, moved, touch: 'changedTouches' in event });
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
    onConnectStart,
    onConnect,
    onConnectEnd,
    onReconnectStart,
    onReconnect,
    onReconnectEnd,
    isValidConnection,
    onViewport,
    connectable,
    reconnectable: !readOnly && !!handlers?.reconnect,
    /** Edge id → the path option a click on it chooses. */
    pathOptions: pathEdges.options,
  };
}
