// A stand-in backend for tests: records every call, answers per command, and pushes events and
// channel messages through the same global entry point the real backend uses.
import { setTransport, type OutgoingMessage } from '../bridge';

type Answer = (args: any) => unknown;

export interface FakeBridge {
  readonly calls: OutgoingMessage[];
  callsTo(cmd: string): unknown[];
  answer(cmd: string, reply: Answer): void;
  fail(cmd: string, error: unknown): void;
  emitEvent(event: string, payload: unknown, source?: string): void;
  sendChannel(id: number, payload: unknown): void;
  // Waits until a call to cmd has been posted; fails after a bounded number of turns.
  waitForCall(cmd: string, count?: number): Promise<unknown>;
  restore(): void;
}

// A macrotask turn that fake timers do not hold back.
function nextTurn(callback: () => void): void {
  const channel = new MessageChannel();
  channel.port1.onmessage = () => {
    channel.port1.close();
    callback();
  };
  channel.port2.postMessage(null);
}

export function installFakeBridge(options: { record?: boolean } = {}): FakeBridge {
  const record = options.record ?? true;
  const calls: OutgoingMessage[] = [];
  const answers = new Map<string, Answer>();
  const waiters: Array<() => void> = [];

  setTransport({
    post(message) {
      if (record) calls.push(message);
      for (const w of waiters.splice(0)) w();
      const answer = answers.get(message.cmd);
      if (!answer) return Promise.reject(`No fake answer for ${message.cmd}`);
      try {
        return Promise.resolve(answer(message.args));
      } catch (e) {
        return Promise.reject(e);
      }
    },
  });

  const deliver = (message: unknown) => window.__tessmarchReceive?.(JSON.stringify(message));

  const bridge: FakeBridge = {
    calls,
    callsTo: (cmd) => calls.filter((c) => c.cmd === cmd).map((c) => c.args),
    answer: (cmd, reply) => void answers.set(cmd, reply),
    fail: (cmd, error) =>
      void answers.set(cmd, () => {
        throw error;
      }),
    emitEvent: (event, payload, source = '') => deliver({ kind: 'event', event, payload, source }),
    sendChannel: (id, payload) => deliver({ kind: 'channel', id, payload }),
    async waitForCall(cmd, count = 1) {
      // Bounded by turns, not by the clock, so it also works under fake timers.
      for (let turn = 0; bridge.callsTo(cmd).length < count; turn++) {
        if (turn >= 1000) throw new Error(`No call to ${cmd} was posted`);
        await new Promise<void>((resolve) => {
          waiters.push(resolve);
          nextTurn(resolve);
        });
      }
      return bridge.callsTo(cmd)[count - 1];
    },
    restore: () => setTransport(null),
  };
  return bridge;
}
