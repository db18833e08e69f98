import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { decodeQueryPayload } from '../boot/queryPayload';
import { installFakeBridge, type FakeBridge } from '../test/fakeBridge';
import { answerShell, setCurrentWindowLabel, type FakeShellOptions } from '../test/fakeShell';
import { initTranslations } from '../i18n';
import { applyWindowGeometry, focusDocumentWindow, openDocumentWindow } from './documentWindows';

initTranslations('en');
let fake: FakeBridge;

function setup(options: FakeShellOptions = {}) {
  fake = installFakeBridge();
  answerShell(fake, options);
}

const created = () => fake.callsTo('window.create') as Array<Record<string, any>>;

afterEach(() => {
  fake.restore();
  localStorage.clear();
  vi.useRealTimers();
});
beforeEach(() => setCurrentWindowLabel('main'));

describe('openDocumentWindow', () => {
  it('opens the welcome screen cascaded from the opening window', async () => {
    setup({ outerPosition: { x: 100, y: 50 } });
    const label = await openDocumentWindow();
    expect(label).toMatch(/^doc-\d+-[0-9a-z]{4}$/);
    expect(created()[0]).toMatchObject({
      label, url: 'index.html?doc=1', title: 'VantreQuill:Tessmarch', width: 1280, height: 820,
      minWidth: 375, minHeight: 600, x: 130, y: 80, center: false, acceptFirstMouse: true,
      preventOverflow: true, alwaysOnTop: false, zoomHotkeysEnabled: false,
    });
  });

  it('puts handle, read-only flag, restore state and session in the query', async () => {
    setup();
    const handle = { kind: 'path' as const, path: '/Users/jö/Story.md' };
    const restore = { activeBoard: 1, focusedColumnIndex: 2, focusedItemIndex: 3 };
    await openDocumentWindow(handle, { readOnly: true, restoreState: restore, activeSession: { id: 's' } });
    const search = created()[0]!.url.slice('index.html'.length);
    expect(new URLSearchParams(search).get('readOnly')).toBe('1');
    expect(decodeQueryPayload('handle', search)).toEqual(handle);
    expect(decodeQueryPayload('restore', search)).toEqual(restore);
    expect(decodeQueryPayload('session', search)).toEqual({ id: 's' });
  });

  it('lets the shell place the window when the opener position is unknown', async () => {
    setup({ outerPosition: null });
    expect(await openDocumentWindow()).not.toBeNull();
    expect(created()[0]).toMatchObject({ center: false });
    expect(created()[0]!.x).toBeUndefined();
  });

  it('opens at a physical geometry converted to logical and sets it again once created', async () => {
    setup();
    const label = await openDocumentWindow(undefined, {
      geometry: { x: 400, y: 200, width: 2000, height: 1600, scaleFactor: 2 },
    });
    expect(created()[0]).toMatchObject({ x: 200, y: 100, width: 1000, height: 800 });
    expect(fake.callsTo('window.set_position')).toEqual([{ label, x: 200, y: 100 }]);
    expect(fake.callsTo('window.set_size')).toEqual([{ label, width: 1000, height: 800, outer: true }]);
  });

  it('opens on top while document windows are pinned', async () => {
    setup();
    localStorage.setItem('kanban_always_on_top_document', 'true');
    await openDocumentWindow();
    expect(created()[0]).toMatchObject({ alwaysOnTop: true });
  });

  it('answers nothing when the shell refuses to create the window', async () => {
    setup();
    vi.spyOn(console, 'error').mockImplementation(() => {});
    fake.fail('window.create', 'no display');
    expect(await openDocumentWindow()).toBeNull();
  });
});

describe('focusDocumentWindow', () => {
  const handle = { kind: 'path' as const, path: '/docs/Story.md' };

  async function ask(answers: (requestId: string) => void, atMs = 0) {
    vi.useFakeTimers();
    const result = focusDocumentWindow(handle, { linkId: 'card-1' });
    const request = (await fake.waitForCall('event.emit')) as { payload: { requestId: string } };
    await vi.advanceTimersByTimeAsync(atMs);
    answers(request.payload.requestId);
    await vi.advanceTimersByTimeAsync(400);
    return result;
  }

  it('navigates and raises the other window that shows the document', async () => {
    setup();
    const label = await ask((requestId) => {
      fake.emitEvent('document-window:identity-response', { requestId, label: 'main', documentPath: '/docs/Story.md' });
      fake.emitEvent('document-window:identity-response', { requestId: 'old', label: 'doc-9', documentPath: '/docs/Story.md' });
      fake.emitEvent('document-window:identity-response', { requestId, label: 'doc-1', documentPath: '/docs/story.md' });
      fake.emitEvent('document-window:identity-response', { requestId, label: 'doc-2', documentPath: ' \\docs\\Story.md/ ' });
    });
    expect(label).toBe('doc-2');
    expect(fake.callsTo('event.emit_to')).toEqual([
      { target: 'doc-2', event: 'document-window:navigate', payload: { linkId: 'card-1' } },
    ]);
    expect(fake.callsTo('window.set_focus')).toEqual([{ label: 'doc-2' }]);
  });

  it('does not see a window that answers after the wait', async () => {
    setup();
    const label = await ask((requestId) => {
      fake.emitEvent('document-window:identity-response', { requestId, label: 'doc-2', documentPath: '/docs/Story.md' });
    }, 301);
    expect(label).toBeNull();
    expect(fake.callsTo('event.emit_to')).toEqual([]);
  });

  it('finds nothing for an empty path without asking', async () => {
    setup();
    expect(await focusDocumentWindow({ kind: 'path', path: '  ' })).toBeNull();
    expect(fake.callsTo('event.emit')).toEqual([]);
  });
});

describe('applyWindowGeometry', () => {
  it('moves this window and sizes its outer frame, as a saved geometry holds it', async () => {
    setup({ scaleFactor: 2 });
    expect(await applyWindowGeometry({ x: 40, y: 60, width: 1600, height: 1200 })).toBe(true);
    expect(fake.callsTo('window.set_position')).toEqual([{ x: 20, y: 30 }]);
    expect(fake.callsTo('window.set_size')).toEqual([{ width: 800, height: 600, outer: true }]);
  });

  it('answers false when the shell refuses a step, and does nothing without a geometry', async () => {
    setup();
    expect(await applyWindowGeometry(null)).toBe(false);
    expect(fake.callsTo('window.set_position')).toEqual([]);
    fake.fail('window.set_size', 'no display');
    expect(await applyWindowGeometry({ x: 1, y: 2, width: 300, height: 400, unit: 'logical' })).toBe(false);
  });
});
