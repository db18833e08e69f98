import fc from 'fast-check';
import { afterEach, describe, expect, it } from 'vitest';
import type { ModelLimits } from '../../bridge';
import { installFakeBridge } from '../../test/fakeBridge';
import type { AiConnection } from '../connections/store';
import type { ContextSource } from '../context/source';
import { costThreshold, estimateCost, formatUsd, needsConfirmation } from './cost';
import { estimateMessages, estimateRewriteOutput, estimateTokens } from './estimate';
import { prepareRequest } from './prepare';
import { previewSnapshot, sendSnapshot, type BuildMessages } from './snapshot';

describe('estimateTokens', () => {
  it.each([
    { name: 'empty', text: '', tokens: 0 },
    { name: 'five Latin letters', text: 'hello', tokens: 2 },
    { name: 'five Cyrillic letters', text: 'привет'.slice(0, 5), tokens: 4 },
    { name: 'one character outside the BMP', text: '😀', tokens: 1 },
    { name: 'five CJK characters', text: '物語の始ま', tokens: 5 },
    { name: 'Latin Extended Additional and punctuation', text: 'Ạ—…', tokens: 2 },
    { name: 'Greek Extended', text: 'ἀἀἀ', tokens: 2 },
    { name: 'mixed', text: 'ab дж 中', tokens: Math.ceil(3 / 2.5 + 2 / 1.5 + 1) },
  ])('$name estimates $tokens', ({ text, tokens }) => {
    expect(estimateTokens(text)).toBe(tokens);
  });

  it('never goes down when text is appended', () => {
    fc.assert(
      fc.property(fc.string({ unit: 'binary' }), fc.string({ unit: 'binary' }), (a, b) => {
        expect(estimateTokens(a + b)).toBeGreaterThanOrEqual(estimateTokens(a));
      }),
    );
  });

  it('adds 3 per request and 8 per message; a rewrite envelope is 6 and each entry 24 more', () => {
    expect(estimateMessages([])).toBe(3);
    expect(estimateMessages([{ content: 'hello' }, { content: '' }])).toBe(3 + 2 + 8 + 0 + 8);
    expect(estimateRewriteOutput([])).toBe(6);
    expect(estimateRewriteOutput(['hello', ''])).toBe(6 + 2 + 24 + 24);
  });
});

// A required source whose messages estimate exactly `tokens`: 3 + 8 + the content.
const requiredOf = (tokens: number): ContextSource => ({
  id: 'instruction',
  label: 'Your request',
  kind: 'instruction',
  required: true,
  build: () => '中'.repeat(tokens - 11),
});
const optional = (id: string, tokens: number, cut = false): ContextSource => ({
  id,
  label: id,
  kind: 'outline',
  required: false,
  build: () => '中'.repeat(tokens),
  ...(cut ? { fit: (budget: number) => '中'.repeat(budget) } : {}),
});
// One user message holding every source's text.
const oneMessage: BuildMessages = (sources) => [{ role: 'user', content: sources.map((s) => s.text).join('') }];

const local: AiConnection = { id: 'l', label: 'L', kind: 'ollama', baseUrl: '', model: 'm', models: ['m'], hasKey: false, outputBudgetMode: 'auto' };
const cloud: AiConnection = { ...local, kind: 'openrouter' };
const limits = (patch: Partial<ModelLimits> = {}): ModelLimits => ({ contextTokens: 8192, maxOutputTokens: null, model: null, source: 'catalog', pricing: null, ...patch });

describe('snapshots', () => {
  it('8192 context, automatic, 1000 required tokens, local: 4096 output and 3840 input budget', () => {
    const s = sendSnapshot([requiredOf(1000), optional('fits', 3840 - 1000 - 24)], local, oneMessage, limits());
    expect(s).toMatchObject({ maxTokens: 4096, contextTokens: 8192, omitted: [], partial: [], tooLarge: false, preview: false });
    expect(s.inputTokens).toBe(3840 - 24 - 8 + 8);
    const over = sendSnapshot([requiredOf(1000), optional('fits', 3840 - 1000 - 24 + 1)], local, oneMessage, limits());
    expect(over.omitted).toEqual(['fits']);
  });

  it('a manual cap of 262144 on 8192 context is cut to 4096; the reported output limit caps it too', () => {
    const manual = { ...cloud, outputBudgetMode: 'manual' as const, maxOutputTokens: 262144 };
    expect(sendSnapshot([requiredOf(100)], manual, oneMessage, limits()).maxTokens).toBe(4096);
    expect(sendSnapshot([requiredOf(100)], manual, oneMessage, limits({ maxOutputTokens: 1000 })).maxTokens).toBe(1000);
    expect(sendSnapshot([requiredOf(100)], { ...manual, maxOutputTokens: undefined }, oneMessage, limits()).maxTokens).toBe(2048);
  });

  it('automatic output: cloud takes the reported limit, never below 128', () => {
    expect(sendSnapshot([requiredOf(100)], { ...cloud, contextTokens: 200_000 }, oneMessage, limits({ contextTokens: 200_000, maxOutputTokens: 64_000 })).maxTokens).toBe(64_000);
    expect(sendSnapshot([requiredOf(100)], { ...local, contextTokens: 200_000 }, oneMessage, limits()).maxTokens).toBe(16384);
    const full = sendSnapshot([requiredOf(8100)], local, oneMessage, limits());
    expect(full.maxTokens).toBe(128);
    expect(full.tooLarge).toBe(true);
  });

  it.each([
    { room: 499, omitted: ['cut'], partial: [] },
    { room: 500, omitted: [], partial: ['cut'] },
  ])('an optional source with $room tokens of room', ({ room, omitted, partial }) => {
    // Input budget 3840: required 1000, then a first source leaves exactly `room` after its overhead.
    const first = 3840 - 1000 - 24 - room;
    const s = sendSnapshot([requiredOf(1000), optional('first', first - 24), optional('cut', 5000, true)], local, oneMessage, limits());
    expect({ omitted: s.omitted, partial: s.partial }).toEqual({ omitted, partial });
    if (partial.length) expect(s.inputTokens).toBeLessThanOrEqual(3840);
  });

  it('a preview includes every optional source and is never too large; lists are frozen', () => {
    const s = previewSnapshot([requiredOf(1000), optional('huge', 50_000)], null, oneMessage);
    expect(s).toMatchObject({ preview: true, tooLarge: false, omitted: [], sourceIds: ['instruction', 'huge'] });
    expect(s.limits).toBeUndefined();
    expect(Object.isFrozen(s) && Object.isFrozen(s.messages) && Object.isFrozen(s.messages[0])).toBe(true);
  });

  it('counts story characters apart from instruction, syntax, style and primer', () => {
    const style: ContextSource = { id: 'style', label: 'Story style', kind: 'style', required: true, build: () => 'terse' };
    const card: ContextSource = { id: 'anchor', label: 'Anchor card', kind: 'card', required: true, build: () => 'abc' };
    const s = previewSnapshot([style, card], local, oneMessage);
    expect({ chars: s.charCount, story: s.storyChars }).toEqual({ chars: 8, story: 3 });
  });
});

describe('prepareRequest', () => {
  let fake: ReturnType<typeof installFakeBridge>;
  afterEach(() => fake.restore());

  it('applies the reported context and model', async () => {
    fake = installFakeBridge();
    fake.answer('ai_model_limits', () => limits({ contextTokens: 16384, model: 'qwen3-8b:2', source: 'loaded' }));
    const prepared = await prepareRequest({ ...local, kind: 'lmstudio' }, [requiredOf(100)], oneMessage, 0.7);
    expect(prepared.connection).toMatchObject({ contextTokens: 16384, model: 'qwen3-8b:2' });
    expect(prepared.snapshot).toMatchObject({ contextTokens: 16384, model: 'qwen3-8b:2' });
    expect(prepared.temperature).toBe(0.7);
  });

  it.each([
    { code: 'unreachable', stops: true },
    { code: 'auth_failed', stops: true },
    { code: 'no_connection', stops: true },
    { code: 'rate_limited', stops: true },
    { code: 'bad_response', stops: false },
    { code: 'model_missing', stops: false },
  ])('a limits failure $code stops: $stops', async ({ code, stops }) => {
    fake = installFakeBridge();
    fake.fail('ai_model_limits', { code, message: 'x' });
    const run = prepareRequest({ ...cloud, contextTokens: 32768 }, [requiredOf(100)], oneMessage, null);
    if (stops) await expect(run).rejects.toEqual({ code, message: 'x' });
    else expect((await run).snapshot).toMatchObject({ contextTokens: 32768, limits: { source: 'unavailable' } });
  });
});

describe('cost', () => {
  const priced = (prompt: number, completion: number, batch: [number, number] | null = null) =>
    sendSnapshot([requiredOf(1000)], cloud, oneMessage, limits({ pricing: { prompt, completion, batchPrompt: batch?.[0] ?? null, batchCompletion: batch?.[1] ?? null } }));

  it('expects 2000 output tokens, or the story length for rewrites, within the output budget', () => {
    const s = priced(0.000001, 0.00001, [0.0000005, 0.000005]);
    const e = estimateCost(s, 'ask')!;
    expect(e).toMatchObject({ inputTokens: 1000, expectedOutputTokens: 2000, maxOutputTokens: 4096 });
    expect(e.expected).toBeCloseTo(1000 * 0.000001 + 2000 * 0.00001);
    expect(e.worst).toBeCloseTo(1000 * 0.000001 + 4096 * 0.00001);
    expect(e.batchExpected).toBeCloseTo(1000 * 0.0000005 + 2000 * 0.000005);
    const story = sendSnapshot([{ ...requiredOf(1000), kind: 'card' }], cloud, oneMessage, s.limits!);
    expect(estimateCost(story, 'rewrite')!.expectedOutputTokens).toBe(2000);
    const long = sendSnapshot([{ id: 'c', label: 'c', kind: 'card', required: true, build: () => 'a'.repeat(7500) }], cloud, oneMessage, s.limits!);
    expect(estimateCost(long, 'edit')!.expectedOutputTokens).toBe(3000);
    expect(estimateCost(priced(1, 1), 'draft')!.batchExpected).toBeNull();
  });

  it('asks above the threshold only; a zero threshold asks for any priced cost; free never asks', () => {
    expect(costThreshold({})).toBe(0.5);
    expect(costThreshold({ costConfirmUsd: 0 })).toBe(0);
    expect(needsConfirmation(estimateCost(priced(0.000001, 0.000001), 'ask'), 0)).toBe(true);
    expect(needsConfirmation(estimateCost(priced(0, 0), 'ask'), 0)).toBe(false);
    expect(needsConfirmation(estimateCost(priced(0.000001, 0.000001), 'ask'), 0.5)).toBe(false);
    expect(estimateCost(sendSnapshot([requiredOf(100)], local, oneMessage, limits()), 'ask')).toBeNull();
  });

  it.each([
    [0, '$0'],
    [0.00123, '$0.0012'],
    [0.009999, '$0.0100'],
    [0.01, '$0.01'],
    [1.5, '$1.50'],
    [12.345, '$12.35'],
  ])('formats %s as %s', (amount, text) => {
    expect(formatUsd(amount)).toBe(text);
  });
});
