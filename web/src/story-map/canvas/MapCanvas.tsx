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
  useStoreApi,
  type Node,
  type NodeChange,
  type OnSelectionChangeParams,
  type Viewport,
} from '@xyflow/react';
import type { CSSProperties } from 'react';
import '@xyflow/react/dist/style.css';
import { memo, useCallback, useEffect, useMemo, useRef, useState } from 'react';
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
import { zoomBands } from './zoomBands';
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
import { clickedSelection, clickModifier } from './selectionModifiers';
import { absoluteRects, CULL_FROM, cullNodes, cullWindow, windowFit, type CullWindow } from './culling';
import { useMapWheel } from './useMapWheel';
import type { GestureGate } from './gestureGate';
import type { ScrollMode } from '../model/preferences';
import { isApplePlatform } from '../../shortcuts';

export const BOARDS_ONLY_ZOOM = 0.005;
export const BOARDS_ONLY_FROM = 2000;
export const MINIMAP_DRAWN_FROM = 1000;
/** How long the view rests before a handed set made for a farther view is made smaller. */
const SHRINK_AFTER_MS = 300;

// React Flow copies each of these props into its store whenever it is a new object, and every
// store change runs the selectors of every drawn node: made once, a drag frame changes the store
// once, for the nodes.
const SNAP_GRID: [number, number] = [20, 20];
const FIT_VIEW_OPTIONS = { padding: 0.12, maxZoom: 1 };
const PRO_OPTIONS = { hideAttribution: true };
const DEFAULT_VIEWPORT = { x: 0, y: 0, zoom: 0.7 };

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
  /** Status texts during gestures, and the label of a dragged node's ghost. */
  hints: { drag: string; duplicate: string; resize: string; ghost?: string };
  onDuplicate(ids: string[], offset: { x: number; y: number }): void;
  display: CardDisplayOverrides;
  edges: MapEdgeStore;
  choiceOptions: ReadonlyMap<string, number>;
  /** The document's `storyMapAppearance.handleSize`. */
  handleSize: number;
  marqueeMode: MarqueeMode;
  /** How the wheel moves the view: by device, or always pan or zoom. */
  scrollMode?: ScrollMode;
  /** The card whose editor is open, handed to the canvas wherever it is. */
  editing?: string | null;
  /** The view to open at (the layout given may be older in its viewport alone); none: fit. */
  initialViewport?: Viewport | null;
  /** Receives the canvas's way of bringing a card into view. */
  revealRef?: React.MutableRefObject<((id: string) => void) | null>;
  /** Told when a pointer or wheel gesture on the canvas begins and ends. */
  gestures?: GestureGate;
}

// The opening view is read once: a map view drawn again for something beside the canvas (an
// analysis, a pane, a saved viewport) leaves the canvas alone.
function sameCanvasProps(a: MapCanvasProps, b: MapCanvasProps): boolean {
  for (const key of Object.keys({ ...a, ...b }) as (keyof MapCanvasProps)[]) if (key !== 'initialViewport' && a[key] !== b[key]) return false;
  return true;
}

export const MapCanvas = memo(function MapCanvas(props: MapCanvasProps) {
  const { layout, walk, storyTypes, selection } = props;
  const selectedIds = useStore(selection, (s) => s.ids);
  const selected = useMemo(() => new Set(selectedIds), [selectedIds]);
  const cache = useRef(new NodeDataCache());
  const [opening] = useState(() => (props.initialViewport === undefined ? layout.viewport : props.initialViewport) ?? null);
  const [zoom, setZoom] = useState(opening?.zoom ?? 1);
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
  const latest = useRef(props);
  latest.current = props;

  // Large maps hand React Flow only what is in or near the view (see culling.ts). Until the view
  // has settled once (a first fit still to come), everything is handed.
  const flowStore = useStoreApi();
  const rects = useMemo(() => (built.length >= CULL_FROM ? absoluteRects(built) : null), [built]);
  const [settled, setSettled] = useState(!!opening);
  const [cullAt, setCullAt] = useState<CullWindow | null>(null);
  const cullRef = useRef<CullWindow | null>(null);
  // While a drag or resize runs React Flow holds the moved nodes: the handed set waits for its end.
  const frozen = useRef(false);
  const checkCull = useRef(() => {});
  useEffect(() => {
    if (!rects || !settled) return;
    const currentView = () => {
      const s = flowStore.getState();
      return { x: s.transform[0], y: s.transform[1], zoom: s.transform[2], width: s.width || window.innerWidth, height: s.height || window.innerHeight };
    };
    // The handed set is made anew in a task of its own, after the frame that left the window:
    // a pan or zoom frame then only moves the view, and a gesture that leaves the window several
    // times in a row makes the set once, for where it went. A window only too large (the view
    // zoomed in) is made smaller once the view has rested: dropping most of the nodes mid-gesture
    // held one frame for a quarter second.
    let pending: ReturnType<typeof setTimeout> | null = null;
    let shrink: ReturnType<typeof setTimeout> | null = null;
    const recull = () => {
      pending = null;
      if (frozen.current) return;
      const view = currentView();
      if (windowFit(cullRef.current, view) === 'serves') return;
      if (shrink !== null) clearTimeout(shrink);
      shrink = null;
      cullRef.current = cullWindow(view);
      setCullAt(cullRef.current);
    };
    checkCull.current = () => {
      if (frozen.current || pending !== null) return;
      const fit = windowFit(cullRef.current, currentView());
      if (fit === 'uncovered') pending = setTimeout(recull, 0);
      else if (fit === 'oversized') {
        if (shrink !== null) clearTimeout(shrink);
        shrink = setTimeout(recull, SHRINK_AFTER_MS);
      }
    };
    recull();
    let last = flowStore.getState().transform;
    let size = flowStore.getState().width;
    const unsubscribe = flowStore.subscribe((s) => {
      if (s.transform === last && s.width === size) return;
      last = s.transform;
      size = s.width;
      checkCull.current();
    });
    return () => {
      unsubscribe();
      if (pending !== null) clearTimeout(pending);
      if (shrink !== null) clearTimeout(shrink);
      checkCull.current = () => {};
    };
  }, [flowStore, rects, settled]);
  // A drag or resize held at the pane's edge pans the view on every frame, and each pan ends a
  // move: the view it ends at is reported once, when the gesture ends.
  const heldView = useRef<Viewport | null>(null);
  const reportView = useRef<(viewport: Viewport) => void>(() => {});
  const freeze = useCallback((on: boolean, cancelled = false) => {
    frozen.current = on;
    if (on) return;
    const held = heldView.current;
    heldView.current = null;
    if (held && !cancelled) reportView.current(held);
    checkCull.current();
  }, []);

  // A drag reports every pointer move; the moves that come within one frame are drawn together,
  // so a slow frame is not followed by one update of all the nodes per move that waited for it.
  // Its frames go to React Flow's store alone: drawing the canvas again for each would run every
  // hook of the canvas and hand the nodes over a second time. The nodes are handed back as state
  // when the drag ends.
  const dragMoves = useRef<NodeChange<Node<MapNodeData>>[]>([]);
  const dragFrame = useRef<number | null>(null);
  const dragged = useRef<Node<MapNodeData>[] | null>(null);
  const flushDragMoves = useCallback(() => {
    if (dragFrame.current !== null) cancelAnimationFrame(dragFrame.current);
    dragFrame.current = null;
    const changes = dragMoves.current;
    if (changes.length === 0) return;
    dragMoves.current = [];
    dragged.current = applyNodeChanges(changes, dragged.current ?? handedRef.current);
    flowStore.getState().setNodes(dragged.current);
  }, [flowStore]);
  const onNodesChange = useCallback(
    (changes: NodeChange<Node<MapNodeData>>[]) => {
      if (changes.every((c) => c.type === 'position' && c.dragging)) {
        dragMoves.current.push(...changes);
        dragFrame.current ??= requestAnimationFrame(flushDragMoves);
        return;
      }
      flushDragMoves();
      const moved = dragged.current;
      dragged.current = null;
      setNodes((current) => applyNodeChanges(changes, moved ?? current));
    },
    [flushDragMoves],
  );
  // Puts back the nodes as the layout draws them, in React Flow's store too: a drag's frames may
  // have left it holding nodes the canvas's state never had.
  const handBack = useCallback(() => {
    dragMoves.current = [];
    flushDragMoves();
    const moved = dragged.current;
    dragged.current = null;
    setNodes(culledRef.current);
    if (moved) flowStore.getState().setNodes(culledRef.current);
  }, [flushDragMoves, flowStore]);
  useEffect(() => () => {
    if (dragFrame.current !== null) cancelAnimationFrame(dragFrame.current);
  }, []);

  const onSelectionChange = useCallback(
    ({ nodes: picked }: OnSelectionChangeParams) => selection.getState().select(picked.map((n) => n.id)),
    [selection],
  );

  // Shift and the platform modifier change the selection here, before React Flow's own click
  // handling (which would toggle) sees the click.
  const onClickCapture = useCallback(
    (event: React.MouseEvent) => {
      const modifier = clickModifier(event, isApplePlatform());
      const target = event.target instanceof Element ? event.target : null;
      const node = target?.closest('.react-flow__node[data-id]');
      if (modifier === 'replace' || !node || target?.closest('button, a, input, textarea, select')) return;
      event.stopPropagation();
      const id = node.getAttribute('data-id')!;
      if (!latest.current.layout.nodes[id]) return;
      selection.getState().select(clickedSelection(latest.current.layout, selection.getState().ids, id, modifier));
    },
    [selection],
  );

  const zoomRef = useRef(zoom);
  zoomRef.current = zoom;
  const builtRef = useRef(built);
  builtRef.current = built;
  // The nodes as the layout draws them: a drag moves them but shows no other ones, so the edges
  // are not looked up again on every frame of it.
  const connections = useMapConnections(props.edges, layout, built, props.readOnly, marks);
  const editingId = props.editing ?? null;
  const culled = useMemo(() => {
    if (!rects || !settled || !cullAt) return built;
    const keep = editingId ? [...selectedIds, editingId] : selectedIds;
    return cullNodes({ nodes: built, rects, window: cullAt, keep, edges: connections.edges });
  }, [built, rects, settled, cullAt, selectedIds, editingId, connections.edges]);
  const [nodes, setNodes] = useState<Node<MapNodeData>[]>(culled);
  const handedRef = useRef(nodes);
  handedRef.current = nodes;
  useEffect(() => {
    // A drag goes on from the nodes handed now.
    dragged.current = null;
    setNodes(culled);
  }, [culled]);
  const culledRef = useRef(culled);
  culledRef.current = culled;

  const flow = useReactFlow();
  // The view, as the drag and the resize move it back and forth.
  const view = useMemo(() => ({ getViewport: () => flow.getViewport(), setViewport: (v: Viewport) => void flow.setViewport(v) }), [flow]);
  const drag = useNodeDrag({
    layout: () => latest.current.layout,
    zoom: () => zoomRef.current,
    restore: handBack,
    onActive: freeze,
    ...view,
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
    ...view,
    restore: handBack,
    onHint: (hint) => latest.current.onHint(hint),
    hint: props.hints.resize,
  });

  const actions = useMemo<NodeActions>(
    () => ({
      snap: props.snap,
      display: props.display,
      connectable: connections.connectable,
      resizeStart: () => {
        freeze(true);
        resize.start();
      },
      resizeEnd: (id, box) => {
        freeze(false);
        if (!resize.end()) {
          handBack();
          return;
        }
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
    [props.snap, props.display, connections.connectable, resize.start, resize.end, freeze, handBack],
  );

  const reported = useRef<Viewport | null>(opening);
  const viewEnded = useCallback((viewport: Viewport) => {
    setSettled(true);
    const was = reported.current;
    if (was && was.x === viewport.x && was.y === viewport.y && was.zoom === viewport.zoom) return;
    reported.current = viewport;
    setZoom(viewport.zoom);
    connections.onViewport(viewport);
    latest.current.onViewport(viewport);
  }, [connections.onViewport]);
  const surface = useRef<HTMLDivElement>(null);
  // What the canvas's styles draw differently far out follows the zoom as it changes, set on the
  // canvas itself: no node is drawn again for it.
  useEffect(() => {
    const mark = (zoom: number) => {
      const element = surface.current;
      if (!element) return;
      for (const [band, on] of zoomBands(zoom)) element.toggleAttribute(band, on);
    };
    mark(flowStore.getState().transform[2]);
    return flowStore.subscribe((s) => mark(s.transform[2]));
  }, [flowStore]);
  const gestures = props.gestures;
  const wheeling = useMapWheel(surface, {
    scrollMode: () => latest.current.scrollMode ?? 'auto',
    onStart: () => gestures?.begin('wheel'),
    onEnd: (viewport) => {
      gestures?.end('wheel');
      viewEnded(viewport);
    },
  });
  // A pointer held on the canvas drags, pans, resizes or selects until it is let go anywhere.
  useEffect(() => {
    const element = surface.current;
    if (!gestures || !element) return;
    const begin = () => gestures.begin('pointer');
    const end = () => gestures.end('pointer');
    element.addEventListener('pointerdown', begin, true);
    window.addEventListener('pointerup', end, true);
    window.addEventListener('pointercancel', end, true);
    window.addEventListener('blur', end);
    return () => {
      element.removeEventListener('pointerdown', begin, true);
      window.removeEventListener('pointerup', end, true);
      window.removeEventListener('pointercancel', end, true);
      window.removeEventListener('blur', end);
      end();
    };
  }, [gestures]);
  // React Flow reports every view the wheel controller sets as a move's end; the controller
  // reports its gesture's end itself.
  reportView.current = viewEnded;
  const onMoveEnd = useCallback((_e: unknown, viewport: Viewport) => {
    if (wheeling.current) return;
    if (frozen.current) heldView.current = viewport;
    else viewEnded(viewport);
  }, [viewEnded, wheeling]);

  const hits = hitSizes(zoom, false);
  const sizes = {
    '--story-map-port-size': `${drawnPortSize(props.handleSize, zoom, false)}px`,
    '--story-map-port-hit': `${hits.portHitSize}px`,
    '--story-map-edge-hit': `${hits.edgeHitWidth}px`,
  } as CSSProperties;

  return (
    <NodeActionsContext.Provider value={actions}>
      <ReactFlow
        ref={surface}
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
        defaultViewport={opening ?? DEFAULT_VIEWPORT}
        fitView={!opening}
        fitViewOptions={FIT_VIEW_OPTIONS}
        minZoom={ZOOM_MIN}
        maxZoom={ZOOM_MAX}
        snapToGrid={props.snap}
        snapGrid={SNAP_GRID}
        nodesDraggable={!props.readOnly}
        nodesConnectable={connections.connectable}
        elevateNodesOnSelect={false}
        // Every node and edge carries its own level. React Flow's own levels raised a selected
        // column above the cards of the one beside it once a node had been measured.
        zIndexMode="manual"
        onlyRenderVisibleElements
        zoomOnDoubleClick={false}
        zoomOnScroll={false}
        zoomOnPinch={false}
        panOnScroll={false}
        deleteKeyCode={null}
        selectionKeyCode="Shift"
        multiSelectionKeyCode="Shift"
        onClickCapture={onClickCapture}
        proOptions={PRO_OPTIONS}
      >
        {props.grid ? <Background gap={20} /> : null}
        {drag.ghosts ? (
          <ViewportPortal>
            {drag.ghosts.map((g) => (
              <div key={g.id} className="story-map-ghost" data-map-ghost={g.id} role="img" aria-label={props.hints.ghost} style={{ transform: `translate(${g.x}px, ${g.y}px)`, width: g.width, height: g.height }} />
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
}, sameCanvasProps);
