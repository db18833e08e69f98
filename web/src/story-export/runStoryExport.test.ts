import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { installFakeBridge, type FakeBridge } from '../test/fakeBridge';
import type { StoryExportBundle } from './playModeJson';
import { runStoryExport } from './runStoryExport';
import type { MediaOverwritePolicy, StoryExportDestination } from './storyExportPreferences';

const DOC = '/stories/tale.md';
const OUT = '/out/game';

function bundle(documentPath: string | null = DOC): StoryExportBundle {
  return {
    files: [
      { path: 'script.rpy', content: 'label start:\n' },
      { path: 'chapter_2.rpy', content: 'label two:\n' },
    ],
    assets: {
      documentPath,
      boardName: 'Main',
      copies: [
        { sourceFile: 'forest.jpg', destRelPath: 'images/bg/forest.jpg' },
        { sourceFile: 'rain.ogg', destRelPath: 'audio/music/rain.ogg' },
      ],
    },
  };
}

const prefer = (mediaOverwrite: MediaOverwritePolicy, includeMedia = true): StoryExportDestination => ({
  directory: OUT,
  includeMedia,
  mediaOverwrite,
});

let bridge: FakeBridge;
beforeEach(() => {
  bridge = installFakeBridge();
  bridge.answer('write_story_export_file', () => null);
  bridge.answer('copy_assets_into_export', () => []);
});
afterEach(() => bridge.restore());

const written = () => bridge.callsTo('write_story_export_file').map((a) => (a as { relative: string }).relative);
const copyCall = () => bridge.callsTo('copy_assets_into_export')[0] as { copies: { source: string; destRel: string }[]; skip: string[]; documentPath: string } | undefined;

describe('runStoryExport', () => {
  it('refuses names that collide ignoring case before any command', async () => {
    const b = bundle();
    b.files.push({ path: 'Script.rpy', content: '' });
    await expect(runStoryExport(OUT, b, prefer('ask'), vi.fn())).rejects.toThrow('Export filenames collide');
    expect(bridge.calls).toEqual([]);
  });

  it('writes everything new without asking and resolves media inside the document folder', async () => {
    bridge.answer('inspect_story_export', () => []);
    const ask = vi.fn();
    const result = await runStoryExport(OUT, bundle(), prefer('ask'), ask);
    expect(ask).not.toHaveBeenCalled();
    expect(written()).toEqual(['script.rpy', 'chapter_2.rpy']);
    expect(copyCall()).toEqual({
      baseDir: OUT,
      documentPath: DOC,
      copies: [
        { source: '/stories/assets/doc-tale/boards/board-main/forest.jpg', destRel: 'images/bg/forest.jpg' },
        { source: '/stories/assets/doc-tale/boards/board-main/rain.ogg', destRel: 'audio/music/rain.ogg' },
      ],
      skip: [],
    });
    expect(result).toEqual({ directory: OUT, missing: [], kept: [] });
  });

  it.each<{ policy: MediaOverwritePolicy; answer: 'all' | 'none'; offered: string[]; writes: string[]; kept: string[] }>([
    // Replace all: every offered path is replaced.
    { policy: 'ask', answer: 'none', offered: ['script.rpy', 'images/bg/forest.jpg'], writes: ['script.rpy', 'chapter_2.rpy'], kept: [] },
    // Keep all: only new files are written.
    { policy: 'ask', answer: 'all', offered: ['script.rpy', 'images/bg/forest.jpg'], writes: ['chapter_2.rpy'], kept: ['script.rpy', 'images/bg/forest.jpg'] },
    // Keep: an existing medium is never offered and stays.
    { policy: 'keep', answer: 'none', offered: ['script.rpy'], writes: ['script.rpy', 'chapter_2.rpy'], kept: ['images/bg/forest.jpg'] },
    // Replace: media are replaced silently, scripts still offered.
    { policy: 'replace', answer: 'all', offered: ['script.rpy'], writes: ['chapter_2.rpy'], kept: ['script.rpy'] },
  ])('policy $policy, answering $answer', async ({ policy, answer, offered, writes, kept }) => {
    bridge.answer('inspect_story_export', () => ['script.rpy', 'images/bg/forest.jpg']);
    const ask = vi.fn(async (paths: string[]) => (answer === 'all' ? paths : []));
    const result = await runStoryExport(OUT, bundle(), prefer(policy), ask);
    expect(ask).toHaveBeenCalledWith(offered, OUT);
    expect(written()).toEqual(writes);
    expect(copyCall()?.skip.sort()).toEqual([...kept].sort());
    expect(result?.kept.sort()).toEqual([...kept].sort());
  });

  it('writes nothing when the writer cancels', async () => {
    bridge.answer('inspect_story_export', () => ['script.rpy']);
    expect(await runStoryExport(OUT, bundle(), prefer('ask'), async () => null)).toBeNull();
    expect(written()).toEqual([]);
    expect(copyCall()).toBeUndefined();
  });

  it('reports every medium missing for a never-saved document but still writes the scripts', async () => {
    bridge.answer('inspect_story_export', () => []);
    const result = await runStoryExport(OUT, bundle(null), prefer('ask'), vi.fn());
    expect(written()).toEqual(['script.rpy', 'chapter_2.rpy']);
    expect(copyCall()).toBeUndefined();
    expect(result?.missing).toEqual(['forest.jpg', 'rain.ogg']);
  });

  it('maps failed copies back to their sources and a failed call to every source', async () => {
    bridge.answer('inspect_story_export', () => []);
    bridge.answer('copy_assets_into_export', () => ['audio/music/rain.ogg']);
    expect((await runStoryExport(OUT, bundle(), prefer('ask'), vi.fn()))?.missing).toEqual(['rain.ogg']);
    const error = vi.spyOn(console, 'error').mockImplementation(() => undefined);
    bridge.fail('copy_assets_into_export', 'disk full');
    expect((await runStoryExport(OUT, bundle(), prefer('ask'), vi.fn()))?.missing).toEqual(['forest.jpg', 'rain.ogg']);
    expect(error).toHaveBeenCalledWith('Asset copy failed', expect.anything());
    error.mockRestore();
  });

  it('leaves media out entirely without media and fails on a failed write', async () => {
    bridge.answer('inspect_story_export', () => []);
    expect(await runStoryExport(OUT, bundle(), prefer('ask', false), vi.fn())).toEqual({ directory: OUT, missing: [], kept: [] });
    expect(bridge.callsTo('inspect_story_export')[0]).toEqual({ directory: OUT, paths: ['script.rpy', 'chapter_2.rpy'] });
    expect(copyCall()).toBeUndefined();
    bridge.fail('write_story_export_file', 'Permission denied');
    await expect(runStoryExport(OUT, bundle(), prefer('ask'), vi.fn())).rejects.toBe('Permission denied');
  });
});
