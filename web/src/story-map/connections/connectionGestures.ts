// What a connection gesture on the map asks of the story: a drag from a port, or an existing
// connection's end moved. Pure, so the canvas only reports where the pointer let go.
import { translate } from '../../i18n';
import type { StoryEdge } from '../../story';
import type { StoryCommand } from '../commands';
import { CONNECTION_DRAG_THRESHOLD, type Point } from './placement';

export interface GesturePort {
  card: string;
  /** A port id of the card, or "" when the pointer let go over the card itself. */
  port: string;
}

export interface GestureContext {
  /** Neither read-only, in conflict nor being replaced. */
  editable: boolean;
  /** An analysis of the current document has not answered yet. */
  analysisPending: boolean;
  touch?: boolean;
}

export type GestureOutcome =
  | { kind: 'ignore' }
  | { kind: 'command'; command: StoryCommand }
  | { kind: 'notice'; message: string }
  | { kind: 'create'; sourceId: string; point: Point };

const IGNORE: GestureOutcome = { kind: 'ignore' };
const command = (c: StoryCommand): GestureOutcome => ({ kind: 'command', command: c });

/** A drag from a card's output or option port, released over a card (`to`) or empty canvas (`to` null). */
export function portDrop(from: GesturePort, to: GesturePort | null, moved: number, point: Point, ctx: GestureContext): GestureOutcome {
  if (!ctx.editable) return IGNORE;
  if (to === null) {
    // A short slip off the port is no request for a new card.
    return moved >= CONNECTION_DRAG_THRESHOLD ? { kind: 'create', sourceId: from.card, point } : IGNORE;
  }
  if (to.card === from.card || ctx.analysisPending) return IGNORE;
  return command({ type: 'connect', id: from.card, targetId: to.card });
}

const isOptionPort = (port: string) => port.startsWith('option-');

export interface ReconnectDrop {
  edge: StoryEdge;
  /** The end the writer moved. */
  end: 'source' | 'target';
  /** Where it was let go: a card or one of its ports, or null for empty canvas. */
  to: GesturePort | null;
  moved: number;
  /** The port the edge leaves from on its source card. */
  sourcePort: string;
  /** The edge already leaving from that port of that card, if any. */
  edgeAtPort(card: string, port: string): StoryEdge | null;
}

/** An existing connection's end dropped somewhere else. */
export function reconnectDrop(drop: ReconnectDrop, ctx: GestureContext): GestureOutcome {
  const { edge, to } = drop;
  if (!ctx.editable || ctx.analysisPending) return IGNORE;
  if (to === null) {
    if (ctx.touch || drop.moved < CONNECTION_DRAG_THRESHOLD) return IGNORE;
    return command(disconnectCommand(edge));
  }
  if (drop.end === 'target') {
    if (to.card === edge.target) return IGNORE;
    return command({ type: 'editConnection', edge, destination: { id: to.card } });
  }
  if (to.card === edge.source) {
    if (!isOptionPort(to.port) || to.port === drop.sourcePort) return IGNORE;
    const other = drop.edgeAtPort(to.card, to.port);
    return other && other.id !== edge.id ? command({ type: 'swapChoiceOutcomes', edge, other }) : IGNORE;
  }
  if (isOptionPort(to.port) && drop.edgeAtPort(to.card, to.port)) return { kind: 'notice', message: translate('storyTools.connect.portTaken') };
  return command({ type: 'editConnection', edge, sourceId: to.card });
}

/** Removing one connection; a loop lives in its own tag, which only the edge edit removes. */
export function disconnectCommand(edge: StoryEdge): StoryCommand {
  return edge.kind === 'loop' ? { type: 'editConnection', edge } : { type: 'disconnect', id: edge.source, targetId: edge.target };
}
