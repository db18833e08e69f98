// The player's sound: looping channels follow the current snapshot, one-shots play when the
// reader moves on, and everything stops with the player. Audio failures are never shown.
import type { PlayDocument, PlayNode } from '../../story/playDocument';
import { oneShotCues, type StageSnapshot } from '../../story/runtime';
import { audioRequest, type MediaPlace, type PlayMedia } from './playMedia';

const ignore = () => undefined;

const toMs = (seconds: number) => Math.round(seconds * 1000);

export class PlayerAudio {
  /** Channel → the file the player believes is playing on it. */
  private readonly playing = new Map<string, string>();
  /** Bumped per channel by every stop, so a play still resolving its file stays silent. */
  private readonly generation = new Map<string, number>();
  private disposed = false;

  constructor(
    private readonly media: PlayMedia,
    private doc: PlayDocument,
    private place: MediaPlace,
  ) {}

  update(doc: PlayDocument, place: MediaPlace): void {
    this.doc = doc;
    this.place = place;
  }

  private start(channel: string, file: string, options: { loop: boolean; fadeInMs?: number; volume?: number }): void {
    const request = audioRequest(this.doc, this.place, file);
    const generation = this.generation.get(channel) ?? 0;
    this.media
      .audioFile(request)
      .then((path) => {
        if (this.disposed || (this.generation.get(channel) ?? 0) !== generation) return null;
        return this.media.audio.play(channel, path, options);
      })
      .catch(ignore);
  }

  syncChannels(snapshot: StageSnapshot): void {
    if (this.disposed) return;
    for (const [channel, file] of [...this.playing]) {
      const wanted = snapshot.channels[channel];
      if (wanted?.file === file) continue;
      const fade = wanted ? 0 : toMs(snapshot.channelFades[channel] ?? 0);
      this.generation.set(channel, (this.generation.get(channel) ?? 0) + 1);
      this.media.audio.stop(channel, fade > 0 ? { fadeOutMs: fade } : {}).catch(ignore);
      this.playing.delete(channel);
    }
    for (const [channel, { file }] of Object.entries(snapshot.channels)) {
      if (this.playing.get(channel) === file) continue;
      // Recorded before the answer, so a quick second sync does not start it twice.
      this.playing.set(channel, file);
      this.start(channel, file, { loop: true });
    }
  }

  playOneShots(node: PlayNode): void {
    if (this.disposed) return;
    for (const cue of oneShotCues(node)) {
      this.start(cue.channel, cue.file, {
        loop: false,
        ...(cue.fadeInSec !== null ? { fadeInMs: toMs(cue.fadeInSec) } : {}),
        ...(cue.volume !== null ? { volume: cue.volume } : {}),
      });
    }
  }

  dispose(): void {
    if (this.disposed) return;
    this.disposed = true;
    this.playing.clear();
    this.media.audio.stopAll().catch(ignore);
  }
}
