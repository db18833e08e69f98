import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { createChannel, emit, emitTo, invoke, listen } from '.';
import { installFakeBridge, type FakeBridge } from '../test/fakeBridge';

let fake: FakeBridge;
beforeEach(() => {
  fake = installFakeBridge();
});
afterEach(() => fake.restore());

describe('invoke', () => {
  it('posts {cmd, args} and resolves with the reply', async () => {
    fake.answer('claim_session_exit_prompt', (args) => args.owner === 'main');
    await expect(invoke('claim_session_exit_prompt', { owner: 'main' })).resolves.toBe(true);
    expect(fake.calls).toEqual([{ cmd: 'claim_session_exit_prompt', args: { owner: 'main' } }]);
  });

  it.each([
    { name: 'plain text', raised: 'File not found', expected: 'File not found' },
    { name: 'an Error', raised: new Error('Disk full'), expected: 'Disk full' },
    { name: 'an already parsed record', raised: { code: 'auth', message: 'Bad key' }, expected: { code: 'auth', message: 'Bad key' } },
    {
      name: 'JSON object text',
      raised: '{"code":"rate_limited","message":"Slow down"}',
      expected: { code: 'rate_limited', message: 'Slow down' },
    },
    { name: 'text that only looks like JSON', raised: '{broken', expected: '{broken' },
    { name: 'JSON array text stays text', raised: '[1,2]', expected: '[1,2]' },
  ])('rejects with $name', async ({ raised, expected }) => {
    fake.fail('quit_app', raised);
    await expect(invoke('quit_app', {})).rejects.toEqual(expected);
  });

  it('rejects with a clear message when no backend is present', async () => {
    fake.restore();
    await expect(invoke('quit_app', {})).rejects.toBe('The application backend is not available');
  });

  it('reads the desktop backend reply from its JSON text, records in their member order', async () => {
    fake.restore();
    const posted: unknown[] = [];
    const ipc = {
      postMessage: (message: unknown) => {
        posted.push(message);
        return Promise.resolve('{"content":"# Saga","revision":{"mtimeMs":5,"size":7,"hash":"ab"}}');
      },
    };
    Object.assign(window, { webkit: { messageHandlers: { ipc } } });
    try {
      const snapshot = await invoke('read_file_snapshot_with_scope', { handle: { kind: 'path', path: '/s.md' } });
      expect(posted).toEqual([{ cmd: 'read_file_snapshot_with_scope', args: { handle: { kind: 'path', path: '/s.md' } } }]);
      expect(snapshot).toEqual({ content: '# Saga', revision: { mtimeMs: 5, size: 7, hash: 'ab' } });
      expect(Object.keys(snapshot.revision)).toEqual(['mtimeMs', 'size', 'hash']);
    } finally {
      delete (window as { webkit?: unknown }).webkit;
    }
  });

  it('sends emit and emitTo as facility calls', async () => {
    fake.answer('event.emit', () => null);
    fake.answer('event.emit_to', () => null);
    await emit('story:changed', { id: 3 });
    await emitTo('editor-1', 'story:saved', 'x');
    expect(fake.calls).toEqual([
      { cmd: 'event.emit', args: { event: 'story:changed', payload: { id: 3 } } },
      { cmd: 'event.emit_to', args: { target: 'editor-1', event: 'story:saved', payload: 'x' } },
    ]);
  });
});

describe('events', () => {
  it('delivers payload and source to listeners until unsubscribed', () => {
    const seen = vi.fn();
    const other = vi.fn();
    const stop = listen('play:code-expanded', seen);
    listen('something-else', other);
    fake.emitEvent('play:code-expanded', true, 'main');
    stop();
    fake.emitEvent('play:code-expanded', false, 'main');
    expect(seen.mock.calls).toEqual([[true, 'main']]);
    expect(other).not.toHaveBeenCalled();
  });

  it('keeps other listeners running when one throws', () => {
    const errors = vi.spyOn(console, 'error').mockImplementation(() => {});
    const second = vi.fn();
    const stopA = listen('e', () => {
      throw new Error('boom');
    });
    const stopB = listen('e', second);
    fake.emitEvent('e', 1);
    expect(second).toHaveBeenCalledWith(1, '');
    stopA();
    stopB();
    errors.mockRestore();
  });

  it('accepts an already parsed message object', () => {
    const seen = vi.fn();
    const stop = listen('e', seen);
    window.__tessmarchReceive?.({ kind: 'event', event: 'e', payload: 7, source: 'w' });
    expect(seen).toHaveBeenCalledWith(7, 'w');
    stop();
  });
});

describe('channels', () => {
  it('serialises as {"channel": id} and receives its own messages until closed', async () => {
    const a = vi.fn();
    const b = vi.fn();
    const chA = createChannel(a);
    const chB = createChannel(b);
    expect(chA.id).not.toBe(chB.id);
    expect(JSON.parse(JSON.stringify({ on: chA }))).toEqual({ on: { channel: chA.id } });

    fake.answer('close_window', () => null);
    await invoke('close_window', { onEvent: chA } as never);
    expect(fake.calls[0]?.args).toEqual({ onEvent: { channel: chA.id } });

    fake.sendChannel(chA.id, 'chunk-1');
    chA.close();
    fake.sendChannel(chA.id, 'chunk-2');
    expect(a.mock.calls).toEqual([['chunk-1']]);
    expect(b).not.toHaveBeenCalled();
    chB.close();
  });

  it.each([
    { name: 'unknown channel', message: { kind: 'channel', id: 987654, payload: 1 } },
    { name: 'unknown kind', message: { kind: 'other', id: 1 } },
    { name: 'not JSON', message: 'not json' },
  ])('ignores $name', ({ message }) => {
    const seen = vi.fn();
    const ch = createChannel(seen);
    const raw = typeof message === 'string' ? message : JSON.stringify(message);
    expect(() => window.__tessmarchReceive?.(raw)).not.toThrow();
    expect(seen).not.toHaveBeenCalled();
    ch.close();
  });
});
