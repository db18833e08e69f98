// `![[sound.mp3]]`: a player row driven by the backend's audio commands, or the file name.
import { useEffect, useRef, useState } from 'react';
import { useTranslation } from 'react-i18next';
import { useCardOptions } from '../cardContext';
import { isPlayableAudio } from '../mediaKinds';
import { useCardContentServices } from '../services';
import type { AudioStatus, EmbedDisplay } from '../types';

export const STATUS_POLL_MS = 250;

export function formatClock(ms: number | null | undefined): string {
  if (ms === null || ms === undefined || !Number.isFinite(ms) || ms < 0) return '--:--';
  const seconds = Math.floor(ms / 1000);
  return `${Math.floor(seconds / 60)}:${String(seconds % 60).padStart(2, '0')}`;
}

let players = 0;

export function AudioEmbed(props: { filename: string; display: EmbedDisplay }) {
  const { t } = useTranslation();
  const options = useCardOptions();
  const { audio } = useCardContentServices();
  const [handle] = useState(() => `card-audio-${++players}`);
  const [status, setStatus] = useState<AudioStatus | null>(null);
  const [volume, setVolume] = useState(1);
  const [error, setError] = useState<string | null>(null);
  const active = Boolean(status && (status.playing || status.paused));
  const pollRef = useRef<ReturnType<typeof setInterval> | null>(null);
  const filename = props.filename;

  useEffect(() => {
    if (!audio || !status?.playing) return;
    pollRef.current = setInterval(() => {
      audio.status(handle).then(setStatus, () => undefined);
    }, STATUS_POLL_MS);
    return () => {
      if (pollRef.current) clearInterval(pollRef.current);
    };
  }, [audio, handle, status?.playing]);

  // A card that goes away takes its sound with it.
  useEffect(() => () => void audio?.stop(handle).catch(() => undefined), [audio, handle]);

  if (props.display === 'badge') return <span className="kanban-audio-chip">{filename}</span>;
  if (!isPlayableAudio(filename)) {
    return <span className="kanban-audio-unsupported">{t('cardContent.audio.unsupported', { filename })}</span>;
  }
  const fail = (e: unknown) => setError(t('cardContent.audio.failed', { filename, message: String(e) }));
  const refresh = () => audio?.status(handle).then(setStatus, () => undefined);

  const togglePlay = async () => {
    if (!audio) return;
    setError(null);
    try {
      if (status?.playing) await audio.pause(handle);
      else if (status?.paused) await audio.resume(handle);
      else {
        const path = await audio.resolveFile({
          handle: options.handle ?? null, documentPath: options.documentPath ?? '', assetPath: filename, boardName: options.boardName ?? '',
        });
        await audio.play(handle, path, volume);
      }
      await refresh();
    } catch (e) {
      fail(e);
    }
  };
  const stop = async () => {
    if (!audio) return;
    await audio.stop(handle).catch(fail);
    setStatus(null);
  };

  return (
    <div className="kanban-audio-player" role="group" aria-label={filename}>
      <button type="button" disabled={!audio} onClick={togglePlay}
        aria-label={status?.playing ? t('cardContent.audio.pause', { filename }) : t('cardContent.audio.play', { filename })}>
        {status?.playing ? '❚❚' : '▶'}
      </button>
      <button type="button" disabled={!audio || !active} onClick={stop} aria-label={t('cardContent.audio.stop', { filename })}>■</button>
      <span className="kanban-audio-name">{filename}</span>
      <span className="kanban-audio-time" aria-label={t('cardContent.audio.position')}>
        {formatClock(active ? status!.positionMs : null)} / {formatClock(status?.durationMs)}
      </span>
      <input
        type="range" min={0} max={1} step={0.01} value={volume} disabled={!audio}
        aria-label={t('cardContent.audio.volume', { filename })}
        onChange={(event) => {
          const next = Number(event.target.value);
          setVolume(next);
          if (active) void audio?.setVolume(handle, next).catch(fail);
        }}
      />
      {!audio && <span className="kanban-audio-note">{t('cardContent.audio.unavailable')}</span>}
      {error && <span className="kanban-embed-error">{error}</span>}
    </div>
  );
}
