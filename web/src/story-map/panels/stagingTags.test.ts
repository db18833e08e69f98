import { describe, expect, it } from 'vitest';
import { parsePlayTag } from '../../story';
import { playTag, showTag, stopTag } from './stagingTags';

describe('audio and stage tags', () => {
  it.each([
    ['a looping track', { file: 'theme.ogg', loop: true, volume: '0.5', fadeIn: '2' }, { tag: 'vn/play/music/"theme.ogg"/loop/volume=0.5/fadein=2' }],
    ['defaults for blank volume and fade', { file: 'door.wav', loop: false, volume: '', fadeIn: '' }, { tag: 'vn/play/music/"door.wav"/noloop/volume=1/fadein=0' }],
    ['no file', { file: ' ', loop: false, volume: '', fadeIn: '' }, { error: 'chooseFile' }],
    ['a volume above 1', { file: 'a.ogg', loop: false, volume: '1.5', fadeIn: '' }, { error: 'volume' }],
    ['a negative fade', { file: 'a.ogg', loop: false, volume: '', fadeIn: '-1' }, { error: 'fadeIn' }],
  ])('%s', (_, form, expected) => {
    expect(playTag('vn', 'music', form)).toEqual(expected);
  });

  it('writes tags the play reader takes back with their values', () => {
    const play = playTag('vn', 'sound', { file: 'rain drops.ogg', loop: true, volume: '0.25', fadeIn: '1.5' }) as { tag: string };
    expect(parsePlayTag(play.tag, 'vn')).toMatchObject({ kind: 'directive', directive: { type: 'play', channel: 'sound', file: 'rain drops.ogg', loop: true, volume: 0.25, fadeInSec: 1.5 } });
    expect(parsePlayTag(stopTag('vn', 'voice'), 'vn')).toMatchObject({ directive: { type: 'stop', channel: 'voice' } });
    expect(parsePlayTag(showTag('vn', 'ava', 'happy', 'left', 'both'), 'vn')).toMatchObject({
      directive: { type: 'show', character: 'ava', expression: 'happy', position: 'left', flipX: true, flipY: true },
    });
  });
});
