import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { installFakeBridge, type FakeBridge } from '../test/fakeBridge';
import { defaultCardServices } from './cardServices';
import { pasteIntoCard } from './pasteIntoCard';

let fake: FakeBridge;
beforeEach(() => {
  fake = installFakeBridge();
});
afterEach(() => {
  fake.restore();
  vi.unstubAllGlobals();
});

function browserClipboard(text: string | null) {
  const clipboard = { readText: vi.fn(async () => text), writeText: vi.fn(async () => undefined) };
  vi.stubGlobal('navigator', { ...navigator, clipboard });
  return clipboard;
}

describe('the cards’ clipboard in the real window', () => {
  it.each([
    { name: 'the shell’s text', shell: () => 'from the shell', browser: 'from the page', expected: 'from the shell' },
    { name: 'the browser’s text when the shell has none', shell: () => null, browser: 'from the page', expected: 'from the page' },
    {
      name: 'the browser’s text when there is no shell',
      shell: () => {
        throw 'The application backend is not available';
      },
      browser: 'from the page',
      expected: 'from the page',
    },
  ])('a paste into a card editor inserts $name', async ({ shell, browser, expected }) => {
    browserClipboard(browser);
    fake.answer('clipboard.read_text', shell);
    const outcome = await pasteIntoCard({ services: defaultCardServices, media: { handle: null, boardName: 'B' }, canWriteMedia: false });
    expect(outcome).toEqual({ kind: 'text', insert: expected });
  });

  it('copies through the shell, and through the browser only without a shell', async () => {
    const browser = browserClipboard(null);
    fake.answer('clipboard.write_text', () => null);
    await defaultCardServices.writeClipboardText('Opening scene');
    expect(fake.callsTo('clipboard.write_text')).toEqual([{ text: 'Opening scene' }]);
    expect(browser.writeText).not.toHaveBeenCalled();

    fake.fail('clipboard.write_text', 'The application backend is not available');
    await defaultCardServices.writeClipboardText('Second scene');
    expect(browser.writeText).toHaveBeenCalledWith('Second scene');
  });
});
