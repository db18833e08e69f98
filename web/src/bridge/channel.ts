import { addChannelHandler, removeChannelHandler } from './receive';

let nextId = 1;

// A stream of messages from the backend. Passed as an argument it serialises to {"channel": id},
// which is how the backend learns where to send.
export class Channel<T = unknown> {
  readonly id: number;
  private open = true;

  constructor(onMessage: (payload: T) => void) {
    this.id = nextId++;
    addChannelHandler(this.id, onMessage as (payload: unknown) => void);
  }

  get isOpen(): boolean {
    return this.open;
  }

  close(): void {
    if (!this.open) return;
    this.open = false;
    removeChannelHandler(this.id);
  }

  toJSON(): { channel: number } {
    return { channel: this.id };
  }
}

export function createChannel<T = unknown>(onMessage: (payload: T) => void): Channel<T> {
  return new Channel<T>(onMessage);
}
