import { afterEach, beforeEach, describe, expect, it } from 'vitest';
import { installFakeBridge, type FakeBridge } from '../test/fakeBridge';
import { audioClient } from './audioClient';

let fake: FakeBridge;
beforeEach(() => {
  fake = installFakeBridge();
});
afterEach(() => fake.restore());

describe('audioClient', () => {
  it('is one shared object', () => {
    expect(audioClient()).toBe(audioClient());
  });

  it.each([
    { name: 'play with defaults', run: () => audioClient().play('music', '/a.ogg'),
      call: { cmd: 'audio_play', args: { handle: 'music', path: '/a.ogg', looped: false, fadeInMs: 0, volume: 1 } } },
    { name: 'play with options', run: () => audioClient().play('sound', '/b.ogg', { loop: true, fadeInMs: 1500, volume: 0.4 }),
      call: { cmd: 'audio_play', args: { handle: 'sound', path: '/b.ogg', looped: true, fadeInMs: 1500, volume: 0.4 } } },
    { name: 'stop with defaults', run: () => audioClient().stop('music'), call: { cmd: 'audio_stop', args: { handle: 'music', fadeOutMs: 0 } } },
    { name: 'stop with a fade', run: () => audioClient().stop('music', { fadeOutMs: 2000 }),
      call: { cmd: 'audio_stop', args: { handle: 'music', fadeOutMs: 2000 } } },
    { name: 'stopAll', run: () => audioClient().stopAll(), call: { cmd: 'audio_stop_all', args: {} } },
    { name: 'pause', run: () => audioClient().pause('v'), call: { cmd: 'audio_pause', args: { handle: 'v' } } },
    { name: 'resume', run: () => audioClient().resume('v'), call: { cmd: 'audio_resume', args: { handle: 'v' } } },
    { name: 'setVolume', run: () => audioClient().setVolume('v', 0.3), call: { cmd: 'audio_set_volume', args: { handle: 'v', volume: 0.3 } } },
    { name: 'seek', run: () => audioClient().seek('v', 1200), call: { cmd: 'audio_seek', args: { handle: 'v', positionMs: 1200 } } },
    { name: 'getStatus', run: () => audioClient().getStatus('v'), call: { cmd: 'audio_status', args: { handle: 'v' } } },
  ])('$name sends its command', async ({ run, call }) => {
    fake.answer(call.cmd as 'audio_stop', () => null);
    await run();
    expect(fake.calls).toEqual([call]);
  });

  it('passes a rejection on to the caller', async () => {
    fake.fail('audio_play', 'open /x.ogg: No such file or directory');
    await expect(audioClient().play('music', '/x.ogg')).rejects.toBe('open /x.ogg: No such file or directory');
  });
});
