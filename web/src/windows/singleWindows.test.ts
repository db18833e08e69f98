import { normalizePdfExportOptions } from '../export/pdfOptions';
import { afterEach, describe, expect, it, vi } from 'vitest';
import type { FakeBridge } from '../test/fakeBridge';
import { setCurrentWindowLabel, type FakeShellOptions } from '../test/fakeShell';

async function setup(options: FakeShellOptions = {}) {
  vi.resetModules();
  const { installFakeBridge } = await import('../test/fakeBridge');
  const { answerShell } = await import('../test/fakeShell');
  (await import('../i18n')).initTranslations('en');
  const fake = installFakeBridge();
  const shell = answerShell(fake, options);
  return { fake, shell };
}

let current: FakeBridge | undefined;
afterEach(() => {
  current?.restore();
  localStorage.clear();
});

const monitors = [
  { name: 'DP-1', x: 0, y: 0, width: 1920, height: 1080, scaleFactor: 1 },
  { name: 'HDMI-1', x: 1920, y: 0, width: 2560, height: 1440, scaleFactor: 1 },
];

describe('Read View window', () => {
  it('opens one per window, centred on the other monitor, and focuses it afterwards', async () => {
    setCurrentWindowLabel('doc-1-ab');
    const { fake } = await setup({ monitors, currentMonitor: 'DP-1' });
    current = fake;
    const { openCompanionWindow } = await import('./companionWindow');
    expect(await openCompanionWindow()).toBe('companion-doc-1-ab');
    expect(fake.callsTo('window.create')[0]).toMatchObject({
      url: 'index.html?companion=1&parent=doc-1-ab', title: 'Read View', width: 700, height: 900,
      x: 1920 + 930, y: 270, center: false,
    });
    expect(await openCompanionWindow()).toBe('companion-doc-1-ab');
    expect(fake.callsTo('window.create')).toHaveLength(1);
    expect(fake.callsTo('window.set_focus')).toEqual([{ label: 'companion-doc-1-ab' }]);
  });

  it('lets the shell centre it on a single monitor, and opens anew after it closed', async () => {
    setCurrentWindowLabel('main');
    const { fake, shell } = await setup({ monitors: monitors.slice(0, 1) });
    current = fake;
    const { openCompanionWindow } = await import('./companionWindow');
    await openCompanionWindow();
    expect(fake.callsTo('window.create')[0]).toMatchObject({ label: 'companion', center: true });
    fake.emitEvent('companion:closed', null, 'companion');
    shell.existing.delete('companion');
    await openCompanionWindow();
    expect(fake.callsTo('window.create')).toHaveLength(2);
  });
});

describe('count inspector window', () => {
  it('carries its first payload as plain JSON and is pinned per role', async () => {
    setCurrentWindowLabel('main');
    localStorage.setItem('kanban_always_on_top_countInspector', 'true');
    const { fake } = await setup();
    current = fake;
    const { openCountInspectorWindow } = await import('./countInspectorWindow');
    const payload = { settings: {}, documentStats: { words: 3 }, overview: [], textScale: 1 };
    expect(await openCountInspectorWindow('Counts — Story', payload)).toBe('count-inspector');
    const options = fake.callsTo('window.create')[0] as { url: string };
    expect(options).toMatchObject({ title: 'Counts — Story', width: 320, height: 480, minWidth: 160, center: true, alwaysOnTop: true });
    expect(JSON.parse(new URLSearchParams(options.url.split('?')[1]).get('initial')!)).toEqual(payload);
  });
});

describe('story-graph windows', () => {
  it('sends the latest registered payload when the window reports ready', async () => {
    setCurrentWindowLabel('main');
    const { fake } = await setup();
    current = fake;
    const { openStoryGraphWindow, syncStoryGraphWindows } = await import('./storyGraphWindows');
    const board = { id: 'b1', name: 'Act I', columns: [{ id: 'c1', name: 'Draft', items: [1] }] };
    const payload = {
      boards: [board], activeBoardIndex: 0, activeColumnIndex: 0, filter: '', filterMode: 'all',
      themeVariant: 'dark' as const, playSettings: {}, documentKey: 'path:/a.md',
    };
    const label = (await openStoryGraphWindow(payload))!;
    expect(fake.callsTo('window.create')[0]).toMatchObject({ title: 'gitGraph Act I', width: 980, height: 720 });

    await syncStoryGraphWindows({ ...payload, filter: 'x' });
    fake.emitEvent('story-graph:ready', { label });
    fake.emitEvent('story-graph:ready', { label });
    const sent = fake.callsTo('event.emit_to') as Array<{ target: string; payload: { filter: string } }>;
    expect(sent.map((s) => [s.target, s.payload.filter])).toEqual([[label, 'x'], [label, 'x']]);

    await syncStoryGraphWindows({ ...payload, filter: 'x' });
    expect(fake.callsTo('event.emit_to')).toHaveLength(2);
  });
});

describe('viewer and export-preview windows', () => {
  it('names the PDF window after its file and places it at a given geometry', async () => {
    setCurrentWindowLabel('doc-1-ab');
    const { fake } = await setup();
    current = fake;
    const { openPdfWindow } = await import('./viewerWindows');
    const label = await openPdfWindow({ filename: 'Notes.pdf' }, { geometry: { x: 10, y: 20, width: 600, height: 500, unit: 'logical' }, origin: { cardId: 'c' } });
    expect(label).toMatch(/^pdf-preview-doc-1-ab-/);
    expect(fake.callsTo('window.create')[0]).toMatchObject({ title: 'PDF Notes.pdf', x: 10, y: 20, width: 600, height: 500, center: false });
    expect(fake.callsTo('window.set_size')).toEqual([{ label, width: 600, height: 500, outer: true }]);
  });

  it('keeps the export payload in storage until its window is destroyed', async () => {
    setCurrentWindowLabel('main');
    const { fake, shell } = await setup();
    current = fake;
    const { openExportPreviewWindow, readExportPreviewPayload } = await import('./exportPreviewWindow');
    const payload = { title: 'Export: Story', filename: 'a.pdf', html: '<p>x</p>', css: '', pdfOptions: normalizePdfExportOptions({}), exportDate: '2026-01-01' };
    const label = (await openExportPreviewWindow(payload))!;
    const options = fake.callsTo('window.create')[0] as { url: string; title: string };
    expect(options.title).toBe('Export: Story');
    const id = new URLSearchParams(options.url.split('?')[1]).get('payloadId');
    expect(readExportPreviewPayload(id)).toEqual(payload);
    shell.destroy(label);
    expect(readExportPreviewPayload(id)).toBeNull();
  });
});
