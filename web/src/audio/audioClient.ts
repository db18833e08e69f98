// The one audio client of the window: every cue goes to the backend's audio thread.
// Each method answers the command's promise; callers choose to report or swallow.
import { invoke, type AudioStatus } from '../bridge';

export interface PlayOptions {
  loop?: boolean;
  fadeInMs?: number;
  volume?: number;
}

export interface AudioClient {
  play(handle: string, path: string, options?: PlayOptions): Promise<{ durationMs: number | null }>;
  stop(handle: string, options?: { fadeOutMs?: number }): Promise<null>;
  stopAll(): Promise<null>;
  pause(handle: string): Promise<null>;
  resume(handle: string): Promise<null>;
  setVolume(handle: string, volume: number): Promise<null>;
  seek(handle: string, positionMs: number): Promise<null>;
  getStatus(handle: string): Promise<AudioStatus>;
}

function createAudioClient(): AudioClient {
  return {
    play: (handle, path, options = {}) =>
      invoke('audio_play', {
        handle,
        path,
        looped: options.loop ?? false,
        fadeInMs: options.fadeInMs ?? 0,
        volume: options.volume ?? 1,
      }),
    stop: (handle, options = {}) => invoke('audio_stop', { handle, fadeOutMs: options.fadeOutMs ?? 0 }),
    stopAll: () => invoke('audio_stop_all', {}),
    pause: (handle) => invoke('audio_pause', { handle }),
    resume: (handle) => invoke('audio_resume', { handle }),
    setVolume: (handle, volume) => invoke('audio_set_volume', { handle, volume }),
    seek: (handle, positionMs) => invoke('audio_seek', { handle, positionMs }),
    getStatus: (handle) => invoke('audio_status', { handle }),
  };
}

let shared: AudioClient | null = null;

/** The window's audio client, made on first use. */
export function audioClient(): AudioClient {
  shared ??= createAudioClient();
  return shared;
}
