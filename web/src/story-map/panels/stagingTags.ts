// The inspector's scene and audio forms as play tags.
import { quoteStoryValue } from '../../story';

export const AUDIO_CHANNELS = ['music', 'sound', 'voice'] as const;
export type AudioChannel = (typeof AUDIO_CHANNELS)[number];
export const POSITIONS = ['left', 'center', 'right'] as const;
export const FLIPS = ['', 'flip', 'vflip', 'both'] as const;

export interface AudioForm {
  file: string;
  loop: boolean;
  volume: string;
  fadeIn: string;
}

export type StagingError = 'chooseFile' | 'volume' | 'fadeIn';

/** namespace/play/{channel}/{file}/loop or noloop/volume={v}/fadein={seconds}. */
export function playTag(namespace: string, channel: AudioChannel, form: AudioForm): { tag: string } | { error: StagingError } {
  if (form.file.trim() === '') return { error: 'chooseFile' };
  const volume = form.volume.trim() === '' ? 1 : Number(form.volume);
  if (!Number.isFinite(volume) || volume < 0 || volume > 1) return { error: 'volume' };
  const fadeIn = form.fadeIn.trim() === '' ? 0 : Number(form.fadeIn);
  if (!Number.isFinite(fadeIn) || fadeIn < 0) return { error: 'fadeIn' };
  return { tag: `${namespace}/play/${channel}/${quoteStoryValue(form.file.trim())}/${form.loop ? 'loop' : 'noloop'}/volume=${volume}/fadein=${fadeIn}` };
}

export const stopTag = (namespace: string, channel: AudioChannel) => `${namespace}/stop/${channel}`;
export const backgroundTag = (namespace: string, background: string) => `${namespace}/scene/${background}`;
export const hideTag = (namespace: string, character: string) => `${namespace}/hide/${character}`;

export function showTag(namespace: string, character: string, expression: string, position: (typeof POSITIONS)[number], flip: (typeof FLIPS)[number]): string {
  const modifiers = flip === 'both' ? ['flip', 'vflip'] : flip === '' ? [] : [flip];
  return [`${namespace}/show/${character}/${expression || 'neutral'}/${position}`, ...modifiers].join('/');
}
