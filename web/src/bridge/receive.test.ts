import { describe, expect, it, vi } from 'vitest';
import { createChannel } from './channel';
import { addEventHandler, receive } from './receive';

describe('receive', () => {
  it('tells the shell whether a handler took the message', () => {
    const stop = addEventHandler('window:close-requested', () => undefined);
    const message = JSON.stringify({ kind: 'event', event: 'window:close-requested', payload: { label: 'main' }, source: '' });
    expect(receive(message)).toBe(true);
    stop();
    expect(receive(message)).toBe(false);
  });

  it.each([
    { name: 'text that is not JSON', raw: '{' },
    { name: 'an unknown kind', raw: JSON.stringify({ kind: 'other' }) },
    { name: 'a channel nobody opened', raw: JSON.stringify({ kind: 'channel', id: 424242, payload: 1 }) },
  ])('answers false for $name', ({ raw }) => {
    expect(receive(raw)).toBe(false);
  });

  describe('a delivery of several channel messages', () => {
    const on = (id: number, payload: unknown) => ({ kind: 'channel', id, payload });

    it('hands each message to its channel in order, the end last, and nothing after the channel closed', () => {
      const seen: unknown[] = [];
      const other: unknown[] = [];
      const channel = createChannel<{ type: string; text?: string }>((payload) => {
        seen.push(payload);
        if (payload.type === 'done') channel.close();
      });
      const second = createChannel((payload) => other.push(payload));
      const batch = [
        on(channel.id, { type: 'delta', text: 'a' }),
        on(second.id, 'x'),
        on(channel.id, { type: 'delta', text: 'b' }),
        on(channel.id, { type: 'done' }),
        on(channel.id, { type: 'delta', text: 'late' }),
      ];
      expect(receive(JSON.stringify(batch))).toBe(false);
      expect(seen).toEqual([{ type: 'delta', text: 'a' }, { type: 'delta', text: 'b' }, { type: 'done' }]);
      expect(other).toEqual(['x']);
      second.close();
    });

    it('goes on past a handler that throws, and is taken when every message was', () => {
      const seen: number[] = [];
      const channel = createChannel<number>((n) => {
        seen.push(n);
        if (n === 1) throw new Error('boom');
      });
      const errors = vi.spyOn(console, 'error').mockImplementation(() => undefined);
      expect(receive(JSON.stringify([on(channel.id, 1), on(channel.id, 2)]))).toBe(true);
      expect(seen).toEqual([1, 2]);
      expect(errors).toHaveBeenCalledOnce();
      errors.mockRestore();
      channel.close();
    });

    it('is not taken when empty', () => {
      expect(receive('[]')).toBe(false);
    });
  });
});
