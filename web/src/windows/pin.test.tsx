import { act, render, screen, waitFor } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { I18nextProvider } from 'react-i18next';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { i18n, initTranslations } from '../i18n';
import { installFakeBridge, type FakeBridge } from '../test/fakeBridge';
import { answerShell, setCurrentWindowLabel } from '../test/fakeShell';
import { isWindowPinned, pinStorageKey, setWindowPinned } from './pin';
import { bringWindowToFront } from './raise';
import { WindowPinButton } from './WindowPinButton';

initTranslations('en');
let fake: FakeBridge;
afterEach(() => {
  fake?.restore();
  localStorage.clear();
  vi.useRealTimers();
});

describe('pin storage', () => {
  it('is kept per role, with the Read View apart', () => {
    setWindowPinned('doc-1-ab', true);
    expect(localStorage.getItem('kanban_always_on_top_document')).toBe('true');
    expect(isWindowPinned('doc-2-cd')).toBe(true);
    expect(isWindowPinned('companion')).toBe(false);
    setWindowPinned('companion-doc-1', true);
    expect(localStorage.getItem('kanban_companion_always_on_top')).toBe('true');
    expect(pinStorageKey('storyGraph')).toBe('kanban_always_on_top_storyGraph');
  });

  it.each([['1'], ['TRUE'], ['yes']])('reads %j as not pinned', (value) => {
    localStorage.setItem('kanban_always_on_top_play', value);
    expect(isWindowPinned('play')).toBe(false);
  });

  it('reads a storage error as not pinned', () => {
    const spy = vi.spyOn(Storage.prototype, 'getItem').mockImplementation(() => {
      throw new Error('denied');
    });
    expect(isWindowPinned('main')).toBe(false);
    spy.mockRestore();
  });
});

describe('bringWindowToFront', () => {
  it.each([
    { name: 'an unpinned window drops back', pinned: false },
    { name: 'a pinned window stays on top', pinned: true },
  ])('$name after the lift', async ({ pinned }) => {
    fake = installFakeBridge();
    answerShell(fake);
    if (pinned) setWindowPinned('doc-1-ab', true);
    vi.useFakeTimers();
    await bringWindowToFront('doc-1-ab');
    await vi.advanceTimersByTimeAsync(350);
    expect(fake.calls.map((c) => c.cmd)).toEqual([
      'window.show', 'window.unminimize', 'window.set_focus', 'window.set_always_on_top', 'window.set_always_on_top',
    ]);
    expect(fake.callsTo('window.set_always_on_top')).toEqual([
      { label: 'doc-1-ab', alwaysOnTop: true },
      { label: 'doc-1-ab', alwaysOnTop: pinned },
    ]);
  });

  it('goes on when the shell refuses a step', async () => {
    fake = installFakeBridge();
    answerShell(fake);
    fake.fail('window.show', 'hidden');
    fake.fail('window.unminimize', 'nope');
    // The lift's undo runs on a timer that must not reach the next test's bridge.
    vi.useFakeTimers();
    await bringWindowToFront('main');
    await vi.runAllTimersAsync();
    expect(fake.callsTo('window.set_focus')).toEqual([{ label: 'main' }]);
    expect(fake.callsTo('window.set_always_on_top').at(-1)).toEqual({ label: 'main', alwaysOnTop: false });
  });
});

describe('WindowPinButton', () => {
  const renderButton = () =>
    render(
      <I18nextProvider i18n={i18n}>
        <WindowPinButton />
      </I18nextProvider>,
    );

  it('pins the window and remembers it for the role', async () => {
    fake = installFakeBridge();
    answerShell(fake);
    setCurrentWindowLabel('play');
    renderButton();
    await userEvent.click(screen.getByRole('button', { name: 'Pin on top' }));
    expect(await screen.findByRole('button', { name: 'Unpin' })).toHaveAttribute('aria-pressed', 'true');
    expect(localStorage.getItem('kanban_always_on_top_play')).toBe('true');
    expect(fake.callsTo('window.set_always_on_top').at(-1)).toEqual({ alwaysOnTop: true });
  });

  it('returns to unpinned and stores nothing when the shell refuses', async () => {
    fake = installFakeBridge();
    answerShell(fake);
    setCurrentWindowLabel('main');
    renderButton();
    await fake.waitForCall('window.set_always_on_top');
    fake.fail('window.set_always_on_top', 'refused');
    await userEvent.click(screen.getByRole('button', { name: 'Pin on top' }));
    await waitFor(() => expect(screen.getByRole('button', { name: 'Pin on top' })).toHaveAttribute('aria-pressed', 'false'));
    expect(localStorage.getItem('kanban_always_on_top_main')).toBeNull();
  });

  it('shows unpinned when the stored pin cannot be applied', async () => {
    fake = installFakeBridge();
    answerShell(fake);
    fake.fail('window.set_always_on_top', 'refused');
    setCurrentWindowLabel('main');
    localStorage.setItem('kanban_always_on_top_main', 'true');
    renderButton();
    expect(await screen.findByRole('button', { name: 'Pin on top' })).toBeInTheDocument();
  });

  it('follows a pin change made elsewhere in the window', async () => {
    fake = installFakeBridge();
    answerShell(fake);
    setCurrentWindowLabel('main');
    renderButton();
    act(() => setWindowPinned('main', true));
    expect(await screen.findByRole('button', { name: 'Unpin' })).toBeInTheDocument();
  });
});
