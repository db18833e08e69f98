// The single entry point through which the backend reaches the page.

type EventHandler = (payload: unknown, source: string) => void;
type ChannelHandler = (payload: unknown) => void;

const eventHandlers = new Map<string, Set<EventHandler>>();
const channelHandlers = new Map<number, ChannelHandler>();

export interface IncomingEvent {
  kind: 'event';
  event: string;
  payload: unknown;
  source?: string;
}

export interface IncomingChannelMessage {
  kind: 'channel';
  id: number;
  payload: unknown;
}

export type Incoming = IncomingEvent | IncomingChannelMessage;

function report(error: unknown): void {
  console.error('Bridge handler failed', error);
}

// Answers whether a handler took the message: the shell leaves a window open on a close request
// that a handler took, and closes it otherwise. Channel messages that queued up while the page was
// busy come as one array, handled in order; it counts as taken when every message in it was.
export function receive(raw: unknown): boolean {
  let message: unknown = raw;
  if (typeof raw === 'string') {
    try {
      message = JSON.parse(raw);
    } catch {
      return false;
    }
  }
  if (Array.isArray(message)) {
    let taken = message.length > 0;
    for (const item of message) taken = receiveOne(item) && taken;
    return taken;
  }
  return receiveOne(message);
}

function receiveOne(message: unknown): boolean {
  if (!message || typeof message !== 'object') return false;
  const m = message as Partial<IncomingEvent> & Partial<IncomingChannelMessage>;
  if (m.kind === 'event' && typeof m.event === 'string') {
    const handlers = eventHandlers.get(m.event);
    if (!handlers) return false;
    const source = typeof m.source === 'string' ? m.source : '';
    // Copy first: a handler may unsubscribe itself or others while we walk the set.
    for (const handler of [...handlers]) {
      try {
        handler(m.payload, source);
      } catch (e) {
        report(e);
      }
    }
    return true;
  }
  if (m.kind === 'channel' && typeof m.id === 'number') {
    const handler = channelHandlers.get(m.id);
    if (!handler) return false;
    try {
      handler(m.payload);
    } catch (e) {
      report(e);
    }
    return true;
  }
  return false;
}

export function addEventHandler(event: string, handler: EventHandler): () => void {
  let set = eventHandlers.get(event);
  if (!set) {
    set = new Set();
    eventHandlers.set(event, set);
  }
  set.add(handler);
  return () => {
    const s = eventHandlers.get(event);
    if (!s) return;
    s.delete(handler);
    if (s.size === 0) eventHandlers.delete(event);
  };
}

export function addChannelHandler(id: number, handler: ChannelHandler): void {
  channelHandlers.set(id, handler);
}

export function removeChannelHandler(id: number): void {
  channelHandlers.delete(id);
}

declare global {
  interface Window {
    __tessmarchReceive?: (message: unknown) => boolean;
  }
}

if (typeof window !== 'undefined') window.__tessmarchReceive = receive;
