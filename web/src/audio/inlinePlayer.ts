// The player behind one card audio widget. The audio thread reports neither position nor (after
// the start) duration, so the position is estimated here from the wall clock.
import type { AudioClient } from './audioClient';

export const TICK_MS = 200;

export interface InlinePlayerState {
  playing: boolean;
  paused: boolean;
  positionMs: number;
  durationMs: number | null;
  volume: number;
  error: string | null;
}

export const INITIAL_INLINE_PLAYER_STATE: InlinePlayerState = {
  playing: false,
  paused: false,
  positionMs: 0,
  durationMs: null,
  volume: 1,
  error: null,
};

export type InlineAudioCommands = Pick<AudioClient, 'play' | 'stop' | 'pause' | 'resume' | 'setVolume' | 'seek' | 'getStatus'>;

export interface InlinePlayerOptions {
  client: InlineAudioCommands;
  /** The absolute path of the widget's file; rejects with a text to show. */
  resolveFile: () => Promise<string>;
  onChange: (state: InlinePlayerState) => void;
  handle?: string;
}

let made = 0;

/**
 * A handle of its own for each widget. The audio thread is shared by every window, so a plain
 * counter would collide; the prefix keeps it clear of the play-mode channels.
 */
export function newInlineAudioHandle(): string {
  made += 1;
  const unique = typeof crypto !== 'undefined' && 'randomUUID' in crypto ? crypto.randomUUID() : `${Date.now().toString(36)}-${Math.random().toString(36).slice(2)}`;
  return `card-audio-${unique}-${made}`;
}

function messageOf(error: unknown): string {
  if (error instanceof Error) return error.message;
  if (typeof error === 'string') return error;
  if (error && typeof error === 'object' && 'message' in error && typeof error.message === 'string') return error.message;
  return String(error);
}

const ignore = () => undefined;

export class InlineAudioPlayer {
  readonly handle: string;
  private state: InlinePlayerState = INITIAL_INLINE_PLAYER_STATE;
  private phase: 'stopped' | 'playing' | 'paused' = 'stopped';
  private accumulatedMs = 0;
  private runStart: number | null = null;
  private duration: number | null = null;
  private started = false;
  private statusInFlight = false;
  private ticker: ReturnType<typeof setInterval> | null = null;
  // Bumped by every start and stop, so late answers of an earlier run change nothing.
  private run = 0;
  private disposed = false;

  constructor(private readonly options: InlinePlayerOptions) {
    this.handle = options.handle ?? newInlineAudioHandle();
  }

  get current(): InlinePlayerState {
    return this.state;
  }

  private show(patch: Partial<InlinePlayerState>): void {
    this.state = { ...this.state, ...patch };
    if (!this.disposed) this.options.onChange(this.state);
  }

  private position(): number {
    return this.runStart === null ? this.accumulatedMs : this.accumulatedMs + (Date.now() - this.runStart);
  }

  private startTicker(): void {
    this.stopTicker();
    this.ticker = setInterval(() => this.tick(), TICK_MS);
  }

  private stopTicker(): void {
    if (this.ticker !== null) clearInterval(this.ticker);
    this.ticker = null;
  }

  private reset(patch: Partial<InlinePlayerState> = {}): void {
    this.stopTicker();
    this.phase = 'stopped';
    this.accumulatedMs = 0;
    this.runStart = null;
    this.started = false;
    this.run += 1;
    this.show({ playing: false, paused: false, positionMs: 0, ...patch });
  }

  private tick(): void {
    const position = this.position();
    if (this.duration !== null && position >= this.duration) {
      this.reset();
      return;
    }
    this.show({ positionMs: position });
    if (this.duration !== null || !this.started || this.phase !== 'playing' || this.statusInFlight) return;
    this.statusInFlight = true;
    const run = this.run;
    this.options.client.getStatus(this.handle).then(
      (status) => {
        this.statusInFlight = false;
        if (run === this.run && !status.playing && !status.paused && this.phase === 'playing') this.reset();
      },
      () => {
        this.statusInFlight = false;
      },
    );
  }

  toggle(): void {
    if (this.disposed) return;
    const { client } = this.options;
    if (this.phase === 'playing') {
      this.accumulatedMs = this.position();
      this.runStart = null;
      this.stopTicker();
      this.phase = 'paused';
      this.show({ paused: true, positionMs: this.accumulatedMs });
      client.pause(this.handle).catch(ignore);
      return;
    }
    if (this.phase === 'paused') {
      this.runStart = Date.now();
      this.startTicker();
      this.phase = 'playing';
      this.show({ paused: false });
      client.resume(this.handle).catch(ignore);
      return;
    }
    this.begin();
  }

  private begin(): void {
    const { client } = this.options;
    this.run += 1;
    const run = this.run;
    this.accumulatedMs = 0;
    this.runStart = Date.now();
    this.duration = null;
    this.started = false;
    this.startTicker();
    this.phase = 'playing';
    this.show({ playing: true, paused: false, positionMs: 0, durationMs: null, error: null });
    this.options
      .resolveFile()
      .then((path) => client.play(this.handle, path, { loop: false, fadeInMs: 0, volume: this.state.volume }))
      .then(
        (answer) => {
          if (run !== this.run) {
            // Stopped (or gone) while the start was under way: the sound must not outlive it.
            // A newer start on the same handle replaces it anyway and must not be cut.
            if (this.disposed || this.phase === 'stopped') client.stop(this.handle).catch(ignore);
            return;
          }
          this.started = true;
          this.duration = answer.durationMs;
          this.show({ durationMs: answer.durationMs, error: null });
          if (this.phase === 'paused') client.pause(this.handle).catch(ignore);
        },
        (error: unknown) => {
          if (run !== this.run) return;
          this.reset({ error: messageOf(error) });
        },
      );
  }

  stop(): void {
    if (this.disposed) return;
    this.options.client.stop(this.handle).catch(ignore);
    this.reset();
  }

  setVolume(value: number): void {
    if (this.disposed || Number.isNaN(value)) return;
    const volume = Math.min(1, Math.max(0, value));
    this.show({ volume });
    this.options.client.setVolume(this.handle, volume).catch(ignore);
  }

  seek(ms: number): void {
    if (this.disposed || Number.isNaN(ms)) return;
    this.accumulatedMs = Math.max(0, ms);
    if (this.runStart !== null) this.runStart = Date.now();
    this.show({ positionMs: this.accumulatedMs });
    this.options.client.seek(this.handle, Math.round(this.accumulatedMs)).catch(ignore);
  }

  /** The widget goes away: its sound goes with it. */
  dispose(): void {
    if (this.disposed) return;
    this.stopTicker();
    this.run += 1;
    this.disposed = true;
    this.options.client.stop(this.handle).catch(ignore);
  }
}
