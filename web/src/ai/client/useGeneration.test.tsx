import { act, renderHook } from '@testing-library/react';
import type { ReactNode } from 'react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { installFakeBridge, type FakeBridge } from '../../test/fakeBridge';
import { createGenerationLock, type GenerationLock } from './generationLock';
import { coalescedPieces, GenerationLockContext, useGeneration, type PreparedGeneration } from './useGeneration';

let fake: FakeBridge;
let lock: GenerationLock;

const prepared = (patch: Partial<PreparedGeneration['connection']> = {}, tooLarge = false): PreparedGeneration => ({
  connection: { id: 'c1', kind: 'ollama', baseUrl: 'http://127.0.0.1:11434', model: 'llama3', ...patch },
  snapshot: { messages: [{ role: 'user', content: 'Hi' }], maxTokens: 512, tooLarge },
  temperature: 0.7,
});

function wrapper({ children }: { children: ReactNode }) {
  return <GenerationLockContext.Provider value={lock}>{children}</GenerationLockContext.Provider>;
}

const channels: number[] = [];
beforeEach(() => {
  lock = createGenerationLock();
  fake = installFakeBridge();
  channels.length = 0;
  fake.answer('ai_generate', (args: { onEvent: { channel: number } }) => {
    channels.push(args.onEvent.channel);
    return new Promise(() => undefined);
  });
  fake.answer('ai_cancel', () => null);
});
afterEach(() => fake.restore());

describe('useGeneration', () => {
  it('streams into the state and answers the whole text', async () => {
    const { result } = renderHook(() => useGeneration('panel-a'), { wrapper });
    let answer: Promise<string | null>;
    act(() => void (answer = result.current.run(async () => prepared())));
    expect(result.current.phase).toBe('checking');
    await act(() => fake.waitForCall('ai_generate'));
    const request = (fake.callsTo('ai_generate')[0] as { request: unknown }).request;
    expect(request).toEqual({ model: 'llama3', messages: [{ role: 'user', content: 'Hi' }], temperature: 0.7, maxTokens: 512 });
    act(() => fake.sendChannel(channels[0]!, { type: 'progress', phase: 'reasoning', reasoningChars: 40 }));
    expect(result.current).toMatchObject({ phase: 'reasoning', reasoningChars: 40 });
    act(() => fake.sendChannel(channels[0]!, { type: 'delta', text: 'Hel' }));
    expect(result.current).toMatchObject({ phase: 'writing', text: 'Hel', busy: true });
    act(() => fake.sendChannel(channels[0]!, { type: 'delta', text: 'lo' }));
    act(() => fake.sendChannel(channels[0]!, { type: 'done', finishReason: 'stop', inputTokens: 5, outputTokens: 2 }));
    expect(await act(() => answer!)).toBe('Hello');
    expect(result.current).toMatchObject({ text: 'Hello', busy: false, failure: null });
    expect(result.current.completion?.outputTokens).toBe(2);
    expect(lock.running).toBeNull();
  });

  it.each([
    { name: 'a too-large snapshot', make: () => prepared({}, true), code: 'context_too_long' },
    { name: 'no model', make: () => prepared({ model: null }), code: 'model_missing' },
    { name: 'a batch model', make: () => prepared({ kind: 'openrouter', model: 'openai/gpt-4o:batch ' }), code: 'batch_only' },
  ])('refuses $name as $code without streaming', async ({ make, code }) => {
    const { result } = renderHook(() => useGeneration('p'), { wrapper });
    expect(await act(() => result.current.run(async () => make()))).toBeNull();
    expect(result.current.failure?.code).toBe(code);
    expect(fake.callsTo('ai_generate')).toEqual([]);
    expect(lock.running).toBeNull();
  });

  it('a declined cost confirmation fails the run as cancelled', async () => {
    const { result } = renderHook(() => useGeneration('p'), { wrapper });
    const confirm = vi.fn(async () => false);
    expect(await act(() => result.current.run(async () => prepared(), undefined, confirm))).toBeNull();
    expect(confirm).toHaveBeenCalled();
    expect(result.current.failure?.code).toBe('cancelled');
    expect(fake.callsTo('ai_generate')).toEqual([]);
  });

  it('another panel is blocked while one holds the lock, and runs once it is released', async () => {
    const a = renderHook(() => useGeneration('a'), { wrapper });
    const b = renderHook(() => useGeneration('b'), { wrapper });
    act(() => void a.result.current.run(async () => prepared()));
    await act(() => fake.waitForCall('ai_generate'));
    expect(b.result.current.blocked).toBe(true);
    expect(a.result.current.blocked).toBe(false);
    expect(await act(() => b.result.current.run(async () => prepared()))).toBeNull();
    await act(async () => a.result.current.cancel());
    expect(a.result.current.failure?.code).toBe('cancelled');
    expect(b.result.current.blocked).toBe(false);
    await act(() => fake.waitForCall('ai_cancel'));
  });

  it('a second run supersedes the first: its late events change nothing', async () => {
    const { result } = renderHook(() => useGeneration('p'), { wrapper });
    let first: Promise<string | null>;
    act(() => void (first = result.current.run(async () => prepared())));
    await act(() => fake.waitForCall('ai_generate'));
    act(() => void result.current.run(async () => prepared()));
    await act(() => fake.waitForCall('ai_generate', 2));
    expect(await act(() => first!)).toBeNull();
    expect(fake.callsTo('ai_cancel')).toHaveLength(1);
    act(() => fake.sendChannel(channels[0]!, { type: 'delta', text: 'stale' }));
    act(() => fake.sendChannel(channels[1]!, { type: 'delta', text: 'fresh' }));
    expect(result.current).toMatchObject({ text: 'fresh', busy: true, failure: null });
    expect(lock.running).toBe('p');
  });

  it('cancelling while limits are checked stops the run before it streams', async () => {
    const { result } = renderHook(() => useGeneration('p'), { wrapper });
    let release!: (p: PreparedGeneration) => void;
    let answer: Promise<string | null>;
    act(() => void (answer = result.current.run(() => new Promise<PreparedGeneration>((r) => (release = r)))));
    act(() => result.current.cancel());
    expect(result.current).toMatchObject({ busy: false, failure: { code: 'cancelled' } });
    expect(lock.running).toBeNull();
    release(prepared());
    expect(await act(() => answer!)).toBeNull();
    expect(fake.callsTo('ai_generate')).toEqual([]);
  });

  it('reset and unmount release the lock and cancel the stream', async () => {
    const { result, unmount } = renderHook(() => useGeneration('p'), { wrapper });
    act(() => void result.current.run(async () => prepared()));
    await act(() => fake.waitForCall('ai_generate'));
    act(() => result.current.reset());
    expect(result.current).toMatchObject({ text: '', busy: false, failure: null });
    expect(lock.running).toBeNull();
    act(() => void result.current.run(async () => prepared()));
    await act(() => fake.waitForCall('ai_generate', 2));
    unmount();
    expect(lock.running).toBeNull();
    await fake.waitForCall('ai_cancel', 2);
  });

  it('hands a fast stream on once a frame, the first piece at once, and nothing after the whole text', () => {
    vi.useFakeTimers();
    try {
      const emitted: string[] = [];
      const pieces = coalescedPieces((text) => emitted.push(text));
      pieces.add('a');
      pieces.add('b');
      pieces.add('c');
      expect(emitted).toEqual(['a']);
      vi.advanceTimersByTime(20);
      expect(emitted).toEqual(['a', 'bc']);
      pieces.add('d');
      expect(emitted).toEqual(['a', 'bc', 'd']);
      pieces.add('e');
      pieces.drop();
      vi.advanceTimersByTime(20);
      pieces.add('f');
      expect(emitted).toEqual(['a', 'bc', 'd']);
    } finally {
      vi.useRealTimers();
    }
  });
});
