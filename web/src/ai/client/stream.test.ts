import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { installFakeBridge, type FakeBridge } from '../../test/fakeBridge';
import { startGeneration } from './stream';

const connection = { id: 'c1', kind: 'ollama', baseUrl: 'http://127.0.0.1:11434', label: 'L', model: 'm' };
const request = { model: 'm', messages: [{ role: 'user', content: 'Hi' }], temperature: 0.7, maxTokens: 100 };

let fake: FakeBridge;
let finishCommand: (value?: unknown) => void;
let failCommand: (error: unknown) => void;

beforeEach(() => {
  vi.useFakeTimers();
  fake = installFakeBridge();
  fake.answer('ai_generate', () => new Promise((resolve, reject) => ((finishCommand = resolve), (failCommand = reject))));
  fake.answer('ai_cancel', () => null);
});

afterEach(() => {
  fake.restore();
  vi.useRealTimers();
});

function start() {
  const deltas: string[] = [];
  const done = vi.fn();
  const progress = vi.fn();
  const handle = startGeneration(connection, request, (d) => deltas.push(d), done, progress);
  const outcome = handle.result.then(
    (text) => ({ text }),
    (error: unknown) => ({ error }),
  );
  const args = fake.callsTo('ai_generate')[0] as { requestId: string; connection: unknown; onEvent: { channel: number } };
  const send = (event: unknown) => fake.sendChannel(args.onEvent.channel, event);
  return { handle, outcome, args, send, deltas, done, progress };
}

const flush = () => vi.advanceTimersByTimeAsync(0);

describe('startGeneration', () => {
  it('sends only the connection reference and resolves with the untrimmed answer on done', async () => {
    const run = start();
    expect(run.args.connection).toEqual({ id: 'c1', kind: 'ollama', baseUrl: 'http://127.0.0.1:11434' });
    run.send({ type: 'progress', phase: 'waiting', reasoningChars: 0 });
    run.send({ type: 'delta', text: 'Hello' });
    run.send({ type: 'delta', text: ' world\n' });
    run.send({ type: 'done', finishReason: 'stop', inputTokens: 12, outputTokens: 3 });
    expect(await run.outcome).toEqual({ text: 'Hello world\n' });
    expect(run.deltas).toEqual(['Hello', ' world\n']);
    expect(run.progress).toHaveBeenCalledWith({ type: 'progress', phase: 'waiting', reasoningChars: 0 });
    expect(run.done).toHaveBeenCalledWith({ type: 'done', finishReason: 'stop', inputTokens: 12, outputTokens: 3 });
  });

  it.each([
    { name: '"length" after text', deltas: ['Some text'], reason: 'length', code: 'output_limit' },
    { name: '"max_tokens"', deltas: ['x'], reason: 'max_tokens', code: 'output_limit' },
    { name: '"stop" after white space only', deltas: [' ', '\n'], reason: 'stop', code: 'incomplete_response' },
    { name: '"content_filter"', deltas: ['x'], reason: 'content_filter', code: 'incomplete_response' },
    { name: '"refusal"', deltas: ['x'], reason: 'refusal', code: 'incomplete_response' },
  ])('a done event with $name fails with $code', async ({ deltas, reason, code }) => {
    const run = start();
    for (const text of deltas) run.send({ type: 'delta', text });
    run.send({ type: 'done', finishReason: reason, inputTokens: null, outputTokens: null });
    expect(await run.outcome).toEqual({ error: { code, message: '' } });
    expect(run.done).not.toHaveBeenCalled();
  });

  it('an error event rejects with its normalised error and later events are ignored', async () => {
    const run = start();
    run.send({ type: 'error', code: 'rate_limited', message: 'The provider is rate limiting this key.' });
    run.send({ type: 'delta', text: 'late' });
    expect(await run.outcome).toEqual({ error: { code: 'rate_limited', message: 'The provider is rate limiting this key.' } });
    expect(run.deltas).toEqual([]);
  });

  it('no event for 310 s gives unreachable and one ai_cancel', async () => {
    const run = start();
    await vi.advanceTimersByTimeAsync(309_999);
    expect(fake.callsTo('ai_cancel')).toEqual([]);
    await vi.advanceTimersByTimeAsync(1);
    expect(await run.outcome).toEqual({ error: { code: 'unreachable', message: '' } });
    run.handle.cancel();
    await flush();
    expect(fake.callsTo('ai_cancel')).toEqual([{ requestId: run.args.requestId }]);
  });

  it('an event at 300 s re-arms the limit to 190 s from then', async () => {
    const run = start();
    await vi.advanceTimersByTimeAsync(300_000);
    run.send({ type: 'progress', phase: 'waiting', reasoningChars: 0 });
    await vi.advanceTimersByTimeAsync(189_999);
    expect(fake.callsTo('ai_cancel')).toEqual([]);
    await vi.advanceTimersByTimeAsync(1);
    expect(await run.outcome).toEqual({ error: { code: 'unreachable', message: '' } });
    expect(fake.callsTo('ai_cancel')).toHaveLength(1);
  });

  it('a steady stream still ends at the total limit of 31 minutes', async () => {
    const run = start();
    for (let minute = 0; minute < 31; minute++) {
      run.send({ type: 'delta', text: '.' });
      await vi.advanceTimersByTimeAsync(60_000);
    }
    expect(await run.outcome).toEqual({ error: { code: 'unreachable', message: '' } });
    expect(fake.callsTo('ai_cancel')).toHaveLength(1);
  });

  it('the command resolving without a done event gives incomplete_response one second later', async () => {
    const run = start();
    run.send({ type: 'delta', text: 'part' });
    finishCommand(null);
    await vi.advanceTimersByTimeAsync(999);
    let settled = false;
    void run.outcome.then(() => (settled = true));
    await flush();
    expect(settled).toBe(false);
    await vi.advanceTimersByTimeAsync(1);
    expect(await run.outcome).toEqual({ error: { code: 'incomplete_response', message: '' } });
  });

  it('a done event within the grace second resolves normally', async () => {
    const run = start();
    run.send({ type: 'delta', text: 'Answer' });
    finishCommand(null);
    await vi.advanceTimersByTimeAsync(500);
    run.send({ type: 'done', finishReason: 'stop', inputTokens: 1, outputTokens: 1 });
    await vi.advanceTimersByTimeAsync(2000);
    expect(await run.outcome).toEqual({ text: 'Answer' });
  });

  it('a rejected command settles with its normalised error', async () => {
    const run = start();
    failCommand(JSON.stringify({ code: 'no_connection', message: 'This connection has no API key stored on this device.' }));
    expect(await run.outcome).toEqual({
      error: { code: 'no_connection', message: 'This connection has no API key stored on this device.' },
    });
  });

  it('cancelling twice sends one ai_cancel and rejects with cancelled', async () => {
    const run = start();
    run.handle.cancel();
    run.handle.cancel();
    await flush();
    expect(await run.outcome).toEqual({ error: { code: 'cancelled', message: '' } });
    expect(fake.callsTo('ai_cancel')).toEqual([{ requestId: run.args.requestId }]);
    run.send({ type: 'done', finishReason: 'stop', inputTokens: 1, outputTokens: 1 });
    expect(run.done).not.toHaveBeenCalled();
  });
});
