// The map's connections: the edges drawn between cards, which of them are selected, and who
// answers when the writer drags from a port. The canvas draws what this store holds; story tools
// register their handlers here and add edges of their own (previews, proposals).
import { createContext, useContext } from 'react';
import { createStore } from 'zustand/vanilla';
import type { MapEdge } from './edges';
import { sameEdges } from './steadyValues';

export interface PortEnd {
  card: string;
  port: string;
}

/** A drag from one port released on another. */
export interface PortConnection {
  from: PortEnd;
  to: PortEnd;
}

/** Where an edge's moved end was let go: a card's port, the card itself (port ""), or empty canvas (null). */
export interface EdgeEndDrop {
  end: 'source' | 'target';
  to: PortEnd | null;
  /** Screen pixels between where the drag started and ended. */
  moved: number;
  /** Dragged by touch, where a drop on empty canvas never disconnects. */
  touch?: boolean;
}

export interface ConnectHandlers {
  /** Whether this drag may end on that port (drawn as a valid target while dragging). */
  canConnect?(connection: PortConnection): boolean;
  /** A drag from a port released on another card's port, or on the card itself (port ""). */
  connect?(connection: PortConnection): void;
  /** A drag from a port released on empty canvas, at a point in map units, after moving `moved` screen pixels. */
  dropOnCanvas?(from: PortEnd, point: { x: number; y: number }, moved: number): void;
  /** An edge's end dragged somewhere else. */
  reconnect?(edge: MapEdge, drop: EdgeEndDrop): void;
}

export interface MapEdgeState {
  /** The analysed story edges. */
  storyEdges: readonly MapEdge[];
  /** Edges added by tools; drawn after the story edges, replacing any with the same id. */
  extraEdges: readonly MapEdge[];
  selected: readonly string[];
  handlers: ConnectHandlers | null;
  setStoryEdges(edges: readonly MapEdge[]): void;
  setExtraEdges(edges: readonly MapEdge[]): void;
  selectEdges(ids: readonly string[]): void;
  /** Registers the handlers and returns their removal. */
  setHandlers(handlers: ConnectHandlers | null): () => void;
}

export type MapEdgeStore = ReturnType<typeof createMapEdges>;

const sameIds = (a: readonly string[], b: readonly string[]) => a.length === b.length && a.every((id, i) => id === b[i]);

export function createMapEdges() {
  return createStore<MapEdgeState>((set, get) => ({
    storyEdges: [],
    extraEdges: [],
    selected: [],
    handlers: null,
    setStoryEdges: (storyEdges) => {
      // A fresh analysis with the same connections changes nothing that is drawn.
      if (sameEdges(storyEdges, get().storyEdges)) return;
      const known = new Set([...storyEdges, ...get().extraEdges].map((e) => e.id));
      const selected = get().selected.filter((id) => known.has(id));
      set(sameIds(selected, get().selected) ? { storyEdges } : { storyEdges, selected });
    },
    setExtraEdges: (extraEdges) => set({ extraEdges }),
    selectEdges: (ids) => {
      if (!sameIds(ids, get().selected)) set({ selected: [...ids] });
    },
    setHandlers: (handlers) => {
      set({ handlers });
      return () => {
        if (get().handlers === handlers) set({ handlers: null });
      };
    },
  }));
}

/** Every edge to draw, each id once; a tool's edge replaces the story edge of the same id. */
export function drawnEdges(state: Pick<MapEdgeState, 'storyEdges' | 'extraEdges'>): MapEdge[] {
  if (state.extraEdges.length === 0) return state.storyEdges as MapEdge[];
  const replaced = new Set(state.extraEdges.map((e) => e.id));
  return [...state.storyEdges.filter((e) => !replaced.has(e.id)), ...state.extraEdges];
}

export const MapEdgeStoreContext = createContext<MapEdgeStore | null>(null);

/** The edge store of the map around the caller; null outside a map. */
export function useMapEdgeStore(): MapEdgeStore | null {
  return useContext(MapEdgeStoreContext);
}
