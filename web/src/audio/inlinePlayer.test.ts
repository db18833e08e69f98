import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { InlineAudioPlayer, newInlineAudioHandle, TICK_MS, type InlinePlayerState } from './inlinePlayer';
import { fakeAudioClient, type FakeAudioClient } from '../test/fakeAudio';

let client: FakeAudioClient;
let shown: InlinePlayerState[];

function player(options: { resolveFile?: () => Promise<string> } = {}) {
  shown = [];
  return new InlineAudioPlayer({
    client,
    handle: 'card-audio-test',
    resolveFile: options.resolveFile ?? (async () => '/w/assets/a.ogg'),
    onChange: (state) => shown.push(state),
  });
}
const last = () => shown[shown.length - 1]!;
// Lets the start's promises settle without moving the clock.
const settle = () => vi.advanceTimersByTimeAsync(0);

beforeEach(() => {
  vi.useFakeTimers();
  client = fakeAudioClient();
});
afterEach(() => vi.useRealTimers());

describe('InlineAudioPlayer', () => {
  it('starts the file at the current volume and shows the reported duration', async () => {
    client = fakeAudioClient({ durationMs: 1000 });
    const p = player();
    p.setVolume(0.5);
    p.toggle();
    expect(last()).toMatchObject({ playing: true, paused: false, positionMs: 0, durationMs: null });
    await settle();
    expect(client.play).toHaveBeenCalledWith('card-audio-test', '/w/assets/a.ogg', { loop: false, fadeInMs: 0, volume: 0.5 });
    expect(last().durationMs).toBe(1000);
    await vi.advanceTimersByTimeAsync(600);
    expect(last().positionMs).toBe(600);
    // A known duration ends the run by the clock alone.
    await vi.advanceTimersByTimeAsync(400);
    expect(last()).toMatchObject({ playing: false, positionMs: 0 });
    expect(client.getStatus).not.toHaveBeenCalled();
    expect(client.stop).not.toHaveBeenCalled();
  });

  it('keeps counting an unknown duration until a status poll finds the sound over', async () => {
    const p = player();
    p.toggle();
    await vi.advanceTimersByTimeAsync(TICK_MS * 5);
    expect(last()).toMatchObject({ playing: true, positionMs: 1000 });
    expect(client.getStatus).toHaveBeenCalledWith('card-audio-test');
    client.getStatus.mockResolvedValue({ playing: false, paused: false, positionMs: null, durationMs: null });
    await vi.advanceTimersByTimeAsync(TICK_MS);
    expect(last()).toMatchObject({ playing: false, paused: false, positionMs: 0 });
    const polls = client.getStatus.mock.calls.length;
    await vi.advanceTimersByTimeAsync(TICK_MS * 5);
    expect(client.getStatus.mock.calls.length).toBe(polls);
  });

  it('polls once at a time, and not at all once the duration is known', async () => {
    let answer: (value: { playing: boolean; paused: boolean; positionMs: null; durationMs: null }) => void = () => undefined;
    client.getStatus.mockImplementation(() => new Promise((resolve) => (answer = resolve)));
    const p = player();
    p.toggle();
    await vi.advanceTimersByTimeAsync(TICK_MS * 4);
    expect(client.getStatus).toHaveBeenCalledTimes(1);
    answer({ playing: true, paused: false, positionMs: null, durationMs: null });
    await vi.advanceTimersByTimeAsync(TICK_MS);
    expect(client.getStatus).toHaveBeenCalledTimes(2);
  });

  it('pauses and resumes from the paused position', async () => {
    const p = player();
    p.toggle();
    await vi.advanceTimersByTimeAsync(1000);
    p.toggle();
    expect(last()).toMatchObject({ playing: true, paused: true, positionMs: 1000 });
    expect(client.pause).toHaveBeenCalledWith('card-audio-test');
    await vi.advanceTimersByTimeAsync(5000);
    expect(last().positionMs).toBe(1000);
    p.toggle();
    expect(client.resume).toHaveBeenCalledWith('card-audio-test');
    await vi.advanceTimersByTimeAsync(400);
    expect(last()).toMatchObject({ paused: false, positionMs: 1400 });
  });

  it('seeks while paused without resuming, in whole milliseconds', async () => {
    const p = player();
    p.toggle();
    await vi.advanceTimersByTimeAsync(1000);
    p.toggle();
    p.seek(3000.6);
    expect(client.seek).toHaveBeenCalledWith('card-audio-test', 3001);
    await vi.advanceTimersByTimeAsync(1000);
    expect(last()).toMatchObject({ paused: true, positionMs: 3000.6 });
    p.seek(-50);
    expect(last().positionMs).toBe(0);
    expect(client.resume).not.toHaveBeenCalled();
  });

  it('seeks a running sound and counts on from there', async () => {
    const p = player();
    p.toggle();
    await vi.advanceTimersByTimeAsync(400);
    p.seek(10_000);
    await vi.advanceTimersByTimeAsync(200);
    expect(last().positionMs).toBe(10_200);
  });

  it.each([
    [1.7, 1],
    [-0.3, 0],
    [0.25, 0.25],
  ])('clamps volume %s to %s before sending it', (value, sent) => {
    const p = player();
    p.setVolume(value);
    expect(client.setVolume).toHaveBeenCalledWith('card-audio-test', sent);
    expect(last().volume).toBe(sent);
  });

  it('stops without fade and returns to zero', async () => {
    const p = player();
    p.toggle();
    await vi.advanceTimersByTimeAsync(600);
    p.stop();
    expect(client.stop).toHaveBeenCalledWith('card-audio-test');
    expect(last()).toMatchObject({ playing: false, paused: false, positionMs: 0 });
    await vi.advanceTimersByTimeAsync(600);
    expect(last().positionMs).toBe(0);
  });

  it('shows why a start failed and stays stopped', async () => {
    client.play.mockRejectedValue('open /w/assets/a.ogg: no such file');
    const p = player();
    p.toggle();
    await settle();
    expect(last()).toMatchObject({ playing: false, positionMs: 0, error: 'open /w/assets/a.ogg: no such file' });
    const unresolved = player({ resolveFile: () => Promise.reject(new Error('File not found')) });
    unresolved.toggle();
    await settle();
    expect(last()).toMatchObject({ playing: false, error: 'File not found' });
  });

  it('stops the sound when the widget goes away, also when its start answers late', async () => {
    let started: (value: { durationMs: number | null }) => void = () => undefined;
    client.play.mockImplementation(() => new Promise((resolve) => (started = resolve)));
    const p = player();
    p.toggle();
    await settle();
    p.dispose();
    expect(client.stop).toHaveBeenCalledTimes(1);
    started({ durationMs: null });
    await settle();
    expect(client.stop).toHaveBeenCalledTimes(2);
    const count = shown.length;
    await vi.advanceTimersByTimeAsync(TICK_MS * 3);
    expect(shown.length).toBe(count);
  });

  it('gives every widget its own handle, never a play-mode channel', () => {
    const handles = new Set(Array.from({ length: 50 }, () => newInlineAudioHandle()));
    expect(handles.size).toBe(50);
    for (const h of handles) expect(['music', 'sound', 'voice']).not.toContain(h);
    expect(new InlineAudioPlayer({ client, resolveFile: async () => '', onChange: () => undefined }).handle).toMatch(/^card-audio-/);
  });
});
