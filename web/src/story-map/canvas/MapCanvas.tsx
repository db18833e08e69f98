// The zoomable canvas: frames and cards drawn by React Flow from the layout; drags, resizes and
// collapses come back as layout changes.
import {
  applyNodeChanges,
  Background,
  MiniMap,
  Panel,
  ReactFlow,
  ViewportPortal,
  useReactFlow,
  type Node,
  type NodeChange,
  type OnSelectionChangeParams,
  type Viewport,
} from '@xyflow/react';
import type { CSSProperties } from 'react';
import '@xyflow/react/dist/style.css';
import { useCallback, useEffect, useMemo, useRef, useState } from 'react';
import { useStore } from 'zustand';
import { resizeFrame } from '../arrange';
import { absoluteRect } from '../arrange/geometry';
import { ZOOM_MAX, ZOOM_MIN } from '../model/ranges';
import type { StoryMapLayout } from '../model/types';
import type { CardDisplayOverrides } from '../model/preferences';
import type { WalkEntry } from '../model/walk';
import { canvasNodes, NodeDataCache, visibleIds, type MapNodeData } from './mapNodes';
import { nodeMarks, pathMarks } from './pathMarks';
import { createStoryPath, useStoryPathStore } from '../reader/storyPathStore';
import { DrawnMinimap } from './DrawnMinimap';
import { NODE_TYPES } from './MapNodes';
import { NodeActionsContext, type NodeActions } from './nodeActions';
import type { MapSelectionStore } from './selectionStore';
import type { MapEdgeStore } from './edgeStore';
import { useMapConnections } from './useMapConnections';
import { useBoxSelection } from './useBoxSelection';
import { useNodeDrag } from './useNodeDrag';
import { useFrameResize } from './useFrameResize';
import type { MarqueeMode } from './interaction';
import { EDGE_TYPES } from './MapEdgeView';
import { drawnPortSize, hitSizes } from './ports';

export const BOARDS_ONLY_ZOOM = 0.005;
export const BOARDS_ONLY_FROM = 2000;
export const MINIMAP_DRAWN_FROM = 1000;

// React Flow copies each of these props into its store whenever it is a new object, and every
// store change runs the selectors of every drawn node: made once, a drag frame changes the store
// once, for the nodes.
const SNAP_GRID: [number, number] = [20, 20];
const FIT_VIEW_OPTIONS = { padding: 0.12, maxZoom: 1 };
const MULTI_SELECTION_KEYS = ['Shift', 'Meta', 'Control'];
const PRO_OPTIONS = { hideAttribution: true };

export interface MapCanvasProps {
  layout: StoryMapLayout;
  walk: ReadonlyMap<string, WalkEntry>;
  storyTypes: ReadonlyMap<string, string>;
  selection: MapSelectionStore;
  activeBoardId: string | null;
  grid: boolean;
  snap: boolean;
  minimap: boolean;
  readOnly: boolean;
  onLayout(next: StoryMapLayout, recordUndo: boolean): void;
  onViewport(viewport: Viewport): void;
  onOpenEditor(id: string): void;
  onHint(hint: string | null): void;
  hints: { drag: string; duplicate: string; resize: string };
  onDuplicate(ids: string[], offset: { x: number; y: number }): void;
  display: CardDisplayOverrides;
  edges: MapEdgeStore;
  choiceOptions: ReadonlyMap<string, number>;
  /** The document's `storyMapAppearance.handleSize`. */
  handleSize: number;
  marqueeMode: MarqueeMode;
  /** Receives the canvas's way of bringing a card into view. */
  revealRef?: React.MutableRefObject<((id: string) => void) | null>;
}

export function MapCanvas(props: MapCanvasProps) {
  const { layout, walk, storyTypes, selection } = props;
  const selectedIds = useStore(selection, (s) => s.ids);
  const selected = useMemo(() => new Set(selectedIds), [selectedIds]);
  const cache = useRef(new NodeDataCache());
  const [zoom, setZoom] = useState(layout.viewport?.zoom ?? 1);
  const nodeCount = useMemo(() => Object.keys(layout.nodes).length, [layout.nodes]);
  const boardsOnly = zoom < BOARDS_ONLY_ZOOM && nodeCount > BOARDS_ONLY_FROM;
  const [ownPath] = useState(createStoryPath);
  const pathStore = useStoryPathStore() ?? ownPath;
  const shownPath = useStore(pathStore, (s) => s.shown);
  const marks = useMemo(() => pathMarks(shownPath), [shownPath]);
  const cardMarks = useMemo(() => nodeMarks(marks), [marks]);
  const built = useMemo(
    () =>
      canvasNodes(layout, walk, cache.current, selected, storyTypes, { activeBoardId: props.activeBoardId, boardsOnly, choiceOptions: props.choiceOptions, pathMarks: cardMarks }),
    [layout, walk, selected, storyTypes, props.activeBoardId, boardsOnly, props.choiceOptions, cardMarks],
  );
  const [nodes, setNodes] = useState<Node<MapNodeData>[]>(built);
  useEffect(() => setNodes(built), [built]);
  const latest = useRef(props);
  latest.current = props;

  const onNodesChange = useCallback((changes: NodeChange<Node<MapNodeData>>[]) => {
    setNodes((current) => applyNodeChanges(changes, current));
  }, []);

  const onSelectionChange = useCallback(
    ({ nodes: picked }: OnSelectionChangeParams) => selection.getState().select(picked.map((n) => n.id)),
    [selection],
  );

  const zoomRef = useRef(zoom);
  zoomRef.current = zoom;
  const builtRef = useRef(built);
  builtRef.current = built;

  const drag = useNodeDrag({
    layout: () => latest.current.layout,
    zoom: () => zoomRef.current,
    restore: () => setNodes(builtRef.current),
    onLayout: (next, undo) => latest.current.onLayout(next, undo),
    onDuplicate: (ids, offset) => latest.current.onDuplicate(ids, offset),
    onHint: (hint) => latest.current.onHint(hint),
    hints: props.hints,
  });

  const box = useBoxSelection(
    selection,
    useCallback(() => ({ layout: latest.current.layout, visible: builtRef.current.map((n) => n.id), mode: latest.current.marqueeMode }), []),
    props.onHint,
  );
  const drawnMinimap = nodeCount > MINIMAP_DRAWN_FROM;
  const minimapIds = useMemo(
    () => (props.minimap && drawnMinimap ? visibleIds(layout, { activeBoardId: props.activeBoardId }) : []),
    // The overview follows the nodes, not the selection.
    // eslint-disable-next-line react-hooks/exhaustive-deps
    [props.minimap, drawnMinimap, layout.nodes, props.activeBoardId],
  );
  const flow = useReactFlow();
  const revealRef = props.revealRef;
  useEffect(() => {
    if (!revealRef) return;
    revealRef.current = (id) => {
      const current = latest.current.layout;
      if (!current.nodes[id]) return;
      const r = absoluteRect(current.nodes, id);
      const zoom = Math.min(1, Math.max(0.5, zoomRef.current));
      void flow.setCenter(r.x + r.width / 2, r.y + r.height / 2, { zoom, duration: 200 });
    };
    return () => {
      revealRef.current = null;
    };
  }, [flow, revealRef]);
  // The nodes as the layout draws them: a drag moves them but shows no other ones, so the edges
  // are not looked up again on every frame of it.
  const connections = useMapConnections(props.edges, layout, built, props.readOnly, marks);
  const pathOptions = useRef(connections.pathOptions);
  pathOptions.current = connections.pathOptions;
  const onEdgeClick = useCallback(
    (_event: unknown, edge: { id: string }) => {
      const option = pathOptions.current.get(edge.id);
      if (option) pathStore.getState().choose(option.visitKey, option.choiceKey);
    },
    [pathStore],
  );
  const resize = useFrameResize({
    pane: () => document.querySelector<HTMLElement>('.story-map-canvas-pane'),
    getViewport: () => flow.getViewport(),
    setViewport: (v) => void flow.setViewport(v),
    restore: () => setNodes(builtRef.current),
    onHint: (hint) => latest.current.onHint(hint),
    hint: props.hints.resize,
  });

  const actions = useMemo<NodeActions>(
    () => ({
      snap: props.snap,
      display: props.display,
      connectable: connections.connectable,
      resizeStart: () => resize.start(),
      resizeEnd: (id, box) => {
        if (!resize.end()) {
          setNodes(builtRef.current);
          return;
        }
        // A resize that panned the view leaves it where it panned to.
        const view = flow.getViewport();
        const was = latest.current.layout.viewport;
        if (!was || view.x !== was.x || view.y !== was.y || view.zoom !== was.zoom) latest.current.onViewport(view);
        const { layout: current, onLayout } = latest.current;
        const node = current.nodes[id];
        if (!node) return;
        const shown = builtRef.current.find((n) => n.id === id);
        const left = shown ? box.x - shown.position.x : 0;
        const top = shown ? box.y - shown.position.y : 0;
        let next = current;
        if (left !== 0 || top !== 0) next = resizeFrame(next, id, { left: left !== 0, top: top !== 0 }, left, top, latest.current.snap);
        const after = next.nodes[id]!;
        next = resizeFrame(next, id, { right: true, bottom: true }, box.width - after.width, box.height - after.height, latest.current.snap);
        onLayout(next, true);
      },
      toggleCollapse: (id) => {
        const { layout: current, onLayout } = latest.current;
        const node = current.nodes[id];
        if (!node) return;
        onLayout({ ...current, nodes: { ...current.nodes, [id]: { ...node, collapsed: !node.collapsed } } }, true);
      },
      openEditor: (id) => latest.current.onOpenEditor(id),
    }),
    [props.snap, props.display, connections.connectable, resize.start, resize.end, flow],
  );

  const onMoveEnd = useCallback((_e: unknown, viewport: Viewport) => {
    setZoom(viewport.zoom);
    connections.onViewport(viewport);
    latest.current.onViewport(viewport);
  }, [connections.onViewport]);

  const hits = hitSizes(zoom, false);
  const sizes = {
    '--story-map-port-size': `${drawnPortSize(props.handleSize, zoom, false)}px`,
    '--story-map-port-hit': `${hits.portHitSize}px`,
    '--story-map-edge-hit': `${hits.edgeHitWidth}px`,
  } as CSSProperties;

  return (
    <NodeActionsContext.Provider value={actions}>
      <ReactFlow
        className="story-map-canvas"
        style={sizes}
        nodes={nodes}
        edges={connections.edges}
        nodeTypes={NODE_TYPES}
        edgeTypes={EDGE_TYPES}
        onEdgesChange={connections.onEdgesChange}
        onEdgeClick={onEdgeClick}
        onConnectStart={connections.onConnectStart}
        onConnect={connections.onConnect}
        onConnectEnd={connections.onConnectEnd}
        onReconnectStart={connections.onReconnectStart}
        onReconnect={connections.onReconnect}
        onReconnectEnd={connections.onReconnectEnd}
        isValidConnection={connections.isValidConnection}
        edgesReconnectable={connections.reconnectable}
        connectionRadius={hits.connectionRadius}
        reconnectRadius={hits.reconnectionRadius}
        onNodesChange={onNodesChange}
        onSelectionChange={onSelectionChange}
        onSelectionStart={box.onSelectionStart}
        onSelectionEnd={box.onSelectionEnd}
        onNodeDragStart={drag.onNodeDragStart}
        onNodeDrag={drag.onNodeDrag}
        onNodeDragStop={drag.onNodeDragStop}
        onMoveEnd={onMoveEnd}
        defaultViewport={layout.viewport ?? { x: 0, y: 0, zoom: 0.7 }}
        fitView={!layout.viewport}
        fitViewOptions={FIT_VIEW_OPTIONS}
        minZoom={ZOOM_MIN}
        maxZoom={ZOOM_MAX}
        snapToGrid={props.snap}
        snapGrid={SNAP_GRID}
        nodesDraggable={!props.readOnly}
        nodesConnectable={connections.connectable}
        elevateNodesOnSelect={false}
        onlyRenderVisibleElements
        zoomOnDoubleClick={false}
        deleteKeyCode={null}
        selectionKeyCode="Shift"
        multiSelectionKeyCode={MULTI_SELECTION_KEYS}
        proOptions={PRO_OPTIONS}
      >
        {props.grid ? <Background gap={20} /> : null}
        {drag.ghosts ? (
          <ViewportPortal>
            {drag.ghosts.map((g) => (
              <div key={g.id} className="story-map-ghost" data-map-ghost={g.id} style={{ transform: `translate(${g.x}px, ${g.y}px)`, width: g.width, height: g.height }} />
            ))}
          </ViewportPortal>
        ) : null}
        {props.minimap && !drawnMinimap ? <MiniMap pannable zoomable nodeStrokeWidth={2} /> : null}
        {props.minimap && drawnMinimap ? (
          <Panel position="bottom-right">
            <DrawnMinimap layout={layout} ids={minimapIds} />
          </Panel>
        ) : null}
      </ReactFlow>
    </NodeActionsContext.Provider>
  );
}
