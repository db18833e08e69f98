import { afterEach, beforeEach, describe, expect, it } from 'vitest';
import { installFakeBridge, type FakeBridge } from '../test/fakeBridge';
import { readClipboardImage, readClipboardText, writeClipboardImage } from '.';

let fake: FakeBridge;
beforeEach(() => {
  fake = installFakeBridge();
});
afterEach(() => fake.restore());

describe('clipboard images', () => {
  it('round-trips pixels through the Base64 wire form', async () => {
    let stored: unknown = null;
    fake.answer('clipboard.write_image', (args) => {
      stored = args;
      return null;
    });
    fake.answer('clipboard.read_image', () => stored);
    // Bytes above 127 and a zero show that the encoding is binary-safe.
    const rgba = new Uint8ClampedArray([255, 0, 128, 255, 1, 2, 3, 200]);
    await writeClipboardImage({ rgba, width: 2, height: 1 });
    expect(stored).toEqual({ rgba: '/wCA/wECA8g=', width: 2, height: 1 });
    const read = await readClipboardImage();
    expect(read && Array.from(read.rgba)).toEqual([255, 0, 128, 255, 1, 2, 3, 200]);
    expect(read).toMatchObject({ width: 2, height: 1 });
  });

  it.each([
    { name: 'no image', answer: null },
    { name: 'too few pixels for its size', answer: { rgba: 'AAAA', width: 2, height: 2 } },
    { name: 'a non-integer size', answer: { rgba: 'AAAAAA==', width: 1.5, height: 1 } },
  ])('reads $name as no image', async ({ answer }) => {
    fake.answer('clipboard.read_image', () => answer);
    await expect(readClipboardImage()).resolves.toBeNull();
  });

  it('refuses to send an image whose pixels do not match its size', async () => {
    await expect(writeClipboardImage({ rgba: new Uint8Array(3), width: 1, height: 1 })).rejects.toBe(
      'The image has the wrong number of pixels',
    );
    expect(fake.callsTo('clipboard.write_image')).toEqual([]);
  });
});

describe('clipboard text', () => {
  it('answers null for an empty clipboard and passes refusals on', async () => {
    fake.answer('clipboard.read_text', () => null);
    await expect(readClipboardText()).resolves.toBeNull();
    fake.fail('clipboard.read_text', 'Command clipboard.read_text not allowed by ACL');
    await expect(readClipboardText()).rejects.toBe('Command clipboard.read_text not allowed by ACL');
  });
});
