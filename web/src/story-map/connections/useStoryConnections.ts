// The map's answers to connection gestures: each becomes one story command through the one
// apply path, refusals are told with the engine's text, and a drop on empty canvas asks for
// the connected card it should lead to.
import { useEffect, useRef, useState } from 'react';
import type { DocumentSession } from '../../document-state';
import type { StoryEdge } from '../../story';
import type { NarrativeAnalysis } from '../../story/playDocument';
import type { MapEdge } from '../canvas/edges';
import type { ConnectHandlers, MapEdgeStore } from '../canvas/edgeStore';
import type { MapSelectionStore } from '../canvas/selectionStore';
import type { StoryCommand } from '../commands';
import type { StoryMapStore } from '../store/storyMapStore';
import { appliedMessage, applyStoryCommand } from './applyStoryCommand';
import { portDrop, reconnectDrop, type GestureContext, type GestureOutcome } from './connectionGestures';
import { placeAtDrop } from './placeAtDrop';
import type { Point } from './placement';

export interface StoryConnectionsOptions {
  store: StoryMapStore;
  session: DocumentSession;
  selection: MapSelectionStore;
  edges: MapEdgeStore;
  analysis: NarrativeAnalysis | null;
  /** The shown analysis is not of the current document yet. */
  analysisPending: boolean;
  storyTypes: ReadonlyMap<string, string>;
}

export interface PendingCreate {
  sourceId: string;
  point: Point;
  fromEnding: boolean;
}

export type RunOutcome = { ok: true; createdIds: string[]; selectedId?: string } | { ok: false; message: string };

export function useStoryConnections(options: StoryConnectionsOptions) {
  const latest = useRef(options);
  latest.current = options;
  const [creating, setCreating] = useState<PendingCreate | null>(null);

  const context = (): GestureContext => {
    const { session, store, analysisPending } = latest.current;
    const doc = session.getState();
    return { editable: !doc.readOnly && !doc.fileConflict && !store.getState().replacing, analysisPending };
  };

  /** Runs one story command; a refusal is shown and answered, nothing else changes. */
  const run = (command: StoryCommand, quiet = false): RunOutcome => {
    const { session, store, selection } = latest.current;
    const outcome = applyStoryCommand(session, command, { layout: store.layout });
    if (!outcome.applied) {
      if (!quiet) session.notify(outcome.message);
      return { ok: false, message: outcome.message };
    }
    const message = appliedMessage(outcome.result);
    if (message) session.notify(message);
    if (outcome.result.selectedId) selection.getState().select([outcome.result.selectedId]);
    return { ok: true, createdIds: outcome.result.createdIds, ...(outcome.result.selectedId ? { selectedId: outcome.result.selectedId } : {}) };
  };

  const storyEdge = (id: string): StoryEdge | null => latest.current.analysis?.edges.find((e) => e.id === id) ?? null;

  const follow = (outcome: GestureOutcome) => {
    if (outcome.kind === 'command') run(outcome.command);
    else if (outcome.kind === 'notice') latest.current.session.notify(outcome.message);
    else if (outcome.kind === 'create') {
      setCreating({ sourceId: outcome.sourceId, point: outcome.point, fromEnding: latest.current.storyTypes.get(outcome.sourceId) === 'ending' });
    }
  };

  useEffect(() => {
    const { edges } = options;
    const handlers: ConnectHandlers = {
      connect: (c) => follow(portDrop(c.from, c.to, Number.POSITIVE_INFINITY, { x: 0, y: 0 }, context())),
      dropOnCanvas: (from, point, moved) => follow(portDrop(from, null, moved, point, context())),
      reconnect: (mapEdge: MapEdge, drop) => {
        const edge = storyEdge(mapEdge.id);
        if (!edge) return;
        const edgeAtPort = (card: string, port: string) => {
          const at = edges.getState().storyEdges.find((e) => e.source === card && e.sourcePort === port);
          return at ? storyEdge(at.id) : null;
        };
        const ctx = { ...context(), touch: drop.touch === true };
        follow(reconnectDrop({ edge, end: drop.end, to: drop.to, moved: drop.moved, sourcePort: mapEdge.sourcePort, edgeAtPort }, ctx));
      },
    };
    return edges.getState().setHandlers(handlers);
    // The handlers read the latest options through the ref.
    // eslint-disable-next-line react-hooks/exhaustive-deps
  }, [options.edges]);

  const createConnected = (type: string, title: string): string | null => {
    const pending = creating;
    if (!pending) return null;
    const outcome = run({ type: 'createConnected', sourceId: pending.sourceId, text: title, cardType: type }, true);
    if (!outcome.ok) return outcome.message;
    const created = outcome.selectedId ?? outcome.createdIds.at(-1);
    if (created) void placeAtDrop(latest.current.store, created, pending.point);
    return null;
  };

  return { creating, cancelCreate: () => setCreating(null), createConnected, run, storyEdge };
}
