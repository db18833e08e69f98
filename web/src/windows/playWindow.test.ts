import { afterEach, describe, expect, it, vi } from 'vitest';
import type { FakeBridge } from '../test/fakeBridge';
import { setCurrentWindowLabel } from '../test/fakeShell';

// The play module keeps per-window state: each test gets fresh modules and a fresh bridge.
async function setup(existing: string[] = []) {
  vi.resetModules();
  const { installFakeBridge } = await import('../test/fakeBridge');
  const { answerShell } = await import('../test/fakeShell');
  const fake = installFakeBridge();
  const shell = answerShell(fake, { existing });
  const play = await import('./playWindow');
  return { fake, shell, play };
}

const syncs = (fake: FakeBridge) =>
  (fake.callsTo('event.emit_to') as Array<{ target: string; event: string; payload: unknown }>).filter(
    (c) => c.event === 'play:sync-document',
  );

let current: FakeBridge | undefined;
afterEach(() => current?.restore());

describe('play window', () => {
  it('holds payloads until ready and then delivers only the latest, once', async () => {
    setCurrentWindowLabel('doc-1-ab');
    const { fake, play } = await setup();
    current = fake;
    const label = await play.openPlayWindow({ initialPayload: { v: 1 } });
    expect(label).toBe('play-doc-1-ab');
    expect(fake.callsTo('window.create')[0]).toMatchObject({ url: 'index.html?play=1&parent=doc-1-ab', width: 1024, height: 720, center: true });

    await play.sendToPlayWindow('play:sync-document', { v: 2 });
    expect(syncs(fake)).toEqual([]);

    fake.emitEvent('play:ready', { label: 'play-other' });
    fake.emitEvent('play:ready', { label });
    await fake.waitForCall('event.emit_to');
    expect(syncs(fake)).toEqual([{ target: label, event: 'play:sync-document', payload: { v: 2 } }]);

    await play.sendToPlayWindow('play:sync-document', { v: 3 });
    expect(syncs(fake).map((c) => c.payload)).toEqual([{ v: 2 }, { v: 3 }]);
  });

  it('re-opening from the same window focuses it and only re-sends the payload', async () => {
    setCurrentWindowLabel('main');
    const { fake, play } = await setup();
    current = fake;
    await play.openPlayWindow();
    fake.emitEvent('play:ready', { label: 'play' });
    expect(await play.openPlayWindow({ initialPayload: { v: 9 } })).toBe('play');
    expect(fake.callsTo('window.create')).toHaveLength(1);
    expect(fake.callsTo('window.set_focus')).toEqual([{ label: 'play' }]);
    expect(syncs(fake).map((c) => c.payload)).toEqual([{ v: 9 }]);
  });

  it('adopts an existing window of the label instead of creating another', async () => {
    setCurrentWindowLabel('main');
    const { fake, play } = await setup(['play']);
    current = fake;
    expect(await play.openPlayWindow({ initialPayload: { v: 1 } })).toBe('play');
    expect(fake.callsTo('window.create')).toEqual([]);
    expect(syncs(fake).map((c) => c.payload)).toEqual([{ v: 1 }]);
    expect(play.isPlayWindowOpen()).toBe(true);
  });

  it('forgets the window when it is destroyed or announced closed', async () => {
    setCurrentWindowLabel('main');
    const { fake, shell, play } = await setup();
    current = fake;
    await play.openPlayWindow();
    shell.destroy('play');
    expect(play.isPlayWindowOpen()).toBe(false);

    await play.openPlayWindow();
    expect(play.isPlayWindowOpen()).toBe(true);
    fake.emitEvent('play:closed', { label: 'play' });
    expect(play.isPlayWindowOpen()).toBe(false);
    await play.sendToPlayWindow('play:change-language', 'de');
    expect(fake.callsTo('event.emit_to')).toEqual([]);
  });

  it('closing destroys the held window and announces it', async () => {
    setCurrentWindowLabel('main');
    const { fake, play } = await setup();
    current = fake;
    await play.openPlayWindow();
    await play.closePlayWindow();
    expect(fake.callsTo('window.destroy')).toEqual([{ label: 'play' }]);
    expect(fake.callsTo('event.emit')).toEqual([{ event: 'play:closed', payload: { label: 'play' } }]);
    expect(play.isPlayWindowOpen()).toBe(false);
  });

  it('a failed focus forgets the held window and opens a new one', async () => {
    setCurrentWindowLabel('main');
    const { fake, shell, play } = await setup();
    current = fake;
    await play.openPlayWindow();
    shell.existing.delete('play');
    fake.fail('window.set_focus', 'window not found');
    expect(await play.openPlayWindow()).toBe('play');
    expect(fake.callsTo('window.create')).toHaveLength(2);
  });
});
