// The one place that knows how messages leave the page. Tests swap it for a fake.

export interface OutgoingMessage {
  cmd: string;
  args: unknown;
}

export interface Transport {
  // Resolves with the reply value; rejects with whatever the host rejected with.
  post(message: OutgoingMessage): Promise<unknown>;
}

interface WebkitIpcHandler {
  postMessage(message: unknown): Promise<unknown>;
}

interface WebkitWindow {
  webkit?: { messageHandlers?: { ipc?: WebkitIpcHandler } };
}

const webkitHandler = () => (typeof window === 'undefined' ? undefined : (window as unknown as WebkitWindow).webkit?.messageHandlers?.ipc);

/** The page runs inside the desktop program, with its backend to talk to. */
export function inDesktopShell(): boolean {
  return webkitHandler() !== undefined;
}

// The backend answers with the reply's JSON text, which keeps the members of its records in
// their order; an answer that is no text is taken as it came.
function readReply(reply: unknown): unknown {
  return typeof reply === 'string' ? (JSON.parse(reply) as unknown) : reply;
}

const webkitTransport: Transport = {
  post(message) {
    const handler = webkitHandler();
    if (!handler) return Promise.reject('The application backend is not available');
    return handler.postMessage(message).then(readReply);
  },
};

let current: Transport = webkitTransport;

export function setTransport(transport: Transport | null): void {
  current = transport ?? webkitTransport;
}

export function getTransport(): Transport {
  return current;
}
