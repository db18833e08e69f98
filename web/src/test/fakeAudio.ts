// A recording audio client for tests: every command lands in `calls`; answers can be set per test.
import { vi } from 'vitest';
import type { AudioStatus } from '../bridge';
import type { AudioClient } from '../audio/audioClient';

export type FakeAudioClient = { [K in keyof AudioClient]: ReturnType<typeof vi.fn<AudioClient[K]>> } & {
  calls: [string, ...unknown[]][];
};

export function fakeAudioClient(options: { durationMs?: number | null; status?: Partial<AudioStatus> } = {}): FakeAudioClient {
  const calls: [string, ...unknown[]][] = [];
  const record = <A extends unknown[]>(name: string) => (...args: A) => void calls.push([name, ...args]);
  const status: AudioStatus = { playing: true, paused: false, positionMs: null, durationMs: null, ...options.status } as AudioStatus;
  return {
    calls,
    play: vi.fn(async (...args) => {
      record('play')(...args);
      return { durationMs: options.durationMs === undefined ? null : options.durationMs };
    }),
    stop: vi.fn(async (...args) => (record('stop')(...args), null)),
    stopAll: vi.fn(async () => (record('stopAll')(), null)),
    pause: vi.fn(async (...args) => (record('pause')(...args), null)),
    resume: vi.fn(async (...args) => (record('resume')(...args), null)),
    setVolume: vi.fn(async (...args) => (record('setVolume')(...args), null)),
    seek: vi.fn(async (...args) => (record('seek')(...args), null)),
    getStatus: vi.fn(async (...args) => (record('getStatus')(...args), status)),
  };
}
