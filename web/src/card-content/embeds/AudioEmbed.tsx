// `![[sound.mp3]]`: a player row driven by the widget's inline audio player, or the file name.
import { useTranslation } from 'react-i18next';
import { useCardOptions } from '../cardContext';
import { isPlayableAudio } from '../mediaKinds';
import { useCardContentServices } from '../services';
import type { EmbedDisplay } from '../types';
import { useInlineAudioPlayer } from './useInlineAudioPlayer';

export function formatClock(ms: number | null | undefined): string {
  if (ms === null || ms === undefined || !Number.isFinite(ms) || ms < 0) return '--:--';
  const seconds = Math.floor(ms / 1000);
  return `${Math.floor(seconds / 60)}:${String(seconds % 60).padStart(2, '0')}`;
}

function AudioPlayerRow(props: { filename: string }) {
  const { t } = useTranslation();
  const options = useCardOptions();
  const { audio } = useCardContentServices();
  const filename = props.filename;
  const { state, toggle, stop, setVolume } = useInlineAudioPlayer(audio, {
    handle: options.handle ?? null,
    documentPath: options.documentPath ?? '',
    assetPath: filename,
    boardName: options.boardName ?? '',
  });
  const running = state.playing && !state.paused;

  return (
    <div className="kanban-audio-player" role="group" aria-label={filename}>
      <button type="button" disabled={!audio} onClick={toggle}
        aria-label={running ? t('cardContent.audio.pause', { filename }) : t('cardContent.audio.play', { filename })}>
        {running ? '❚❚' : '▶'}
      </button>
      <button type="button" disabled={!audio || !state.playing} onClick={stop} aria-label={t('cardContent.audio.stop', { filename })}>■</button>
      <span className="kanban-audio-name">{filename}</span>
      <span className="kanban-audio-time" aria-label={t('cardContent.audio.position')}>
        {formatClock(state.positionMs)} / {formatClock(state.durationMs)}
      </span>
      <input
        type="range" min={0} max={1} step={0.01} value={state.volume} disabled={!audio}
        aria-label={t('cardContent.audio.volume', { filename })}
        onChange={(event) => setVolume(Number(event.target.value))}
      />
      {!audio && <span className="kanban-audio-note">{t('cardContent.audio.unavailable')}</span>}
      {state.error && <span className="kanban-embed-error">{t('cardContent.audio.failed', { filename, message: state.error })}</span>}
    </div>
  );
}

export function AudioEmbed(props: { filename: string; display: EmbedDisplay }) {
  const { t } = useTranslation();
  if (props.display === 'badge') return <span className="kanban-audio-chip">{props.filename}</span>;
  if (!isPlayableAudio(props.filename)) {
    return <span className="kanban-audio-unsupported">{t('cardContent.audio.unsupported', { filename: props.filename })}</span>;
  }
  return <AudioPlayerRow filename={props.filename} />;
}
