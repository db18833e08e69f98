import { describe, expect, it } from 'vitest';
import { compileInkFiles } from '../play/ink/inkCompile';
import { board, card, column } from '../story/testBoards';
import { exportInkBundle } from './inkBundle';
import type { StoryManifest } from './storyManifest';
import { planStoryMedia } from './storyMedia';
import { analyseStory, TEST_STORIES } from './testStories';

const staged = () =>
  analyseStory([
    board('b1', 'Harbour', [
      column('c1', 'Scenes', [
        card('k1', 'Ava: The tide is in.', [
          'story', 'story/start', 'id/END', 'vn/character/ava/Ava Lind', 'vn/var/END/1', 'vn/var/mood/"calm"',
          'vn/asset/bg/dock/Dock Night.jpg', 'vn/scene/dock', 'vn/asset/sprite/ava/happy/ava_happy.png',
          'vn/show/ava/happy/quay', 'vn/transform/quay/"pos(0.7, 1.0) anchor(1.0, 1.0)"', 'vn/transform/left/"align(0.1, 1.0)"',
          'vn/play/music/Sea Song.ogg/loop', 'vn/gui/textbox_height/0.25',
        ]),
        card('k2', '![[boat.png]]\nThe boat leaves.', ['story', 'id/leave', 'type/ending']),
      ]),
    ]),
  ]);

describe('exportInkBundle', () => {
  it('writes the manifest with its fields in order and the planned media paths', () => {
    const bundle = exportInkBundle(staged(), '/stories/tale.md', 'Harbour', { appVersion: '9.9.9' });
    expect(bundle.files.map((f) => f.path)).toEqual(['story.ink', 'story-manifest.json']);
    const text = bundle.files[1]!.content;
    expect(text.endsWith('}\n')).toBe(true);
    expect(text).toContain('\n  "schemaVersion": "1.0.0",\n');
    const manifest = JSON.parse(text) as StoryManifest;
    expect(Object.keys(manifest)).toEqual([
      'schemaVersion', 'generator', 'story', 'tagGrammar', 'characters', 'backgrounds', 'sprites', 'audio', 'positions', 'gui', 'variables', 'nodes',
    ]);
    expect(manifest.generator.appVersion).toBe('9.9.9');
    expect(manifest.story).toEqual({ title: 'Playthrough', entry: 'END__2', sourceSchema: '0.2.0' });
    expect(manifest.characters).toEqual({ ava: { displayName: 'Ava Lind' } });
    expect(manifest.backgrounds).toEqual({ dock: { path: 'images/bg/dock.jpg' } });
    expect(manifest.sprites).toEqual({ ava: { happy: { path: 'images/sprites/ava/happy.png' } } });
    expect(manifest.audio).toEqual({ 'Sea Song.ogg': { path: 'audio/music/Sea_Song.ogg', channel: 'music' } });
    expect(Object.keys(manifest.positions)).toEqual(['center', 'centered', 'right', 'top', 'topcenter', 'truecenter', 'left', 'quay']);
    expect(manifest.positions.center).toEqual({ pos: ['0.5', '1'], anchor: ['0.5', '1'], source: 'builtin' });
    expect(manifest.positions.left).toEqual({ align: ['0.1', '1.0'], source: 'declared' });
    expect(manifest.positions.quay).toEqual({ pos: ['0.7', '1.0'], anchor: ['1.0', '1.0'], source: 'declared' });
    expect(manifest.gui).toEqual({ textbox_height: 0.25 });
    expect(manifest.variables).toEqual({ END: { ink: 'END_', init: 1, type: 'number' }, mood: { ink: 'mood', init: 'calm', type: 'string' } });
    expect(manifest.nodes.END__2).toMatchObject({ nodeId: 'END', cardId: 'k1', type: expect.any(String), columnName: 'Scenes', boardName: 'Harbour' });
    expect(Object.keys(manifest.nodes)).toEqual(['END__2', 'leave']);
  });

  it('points image notes at their copied place and hands over the plan and the document', () => {
    const doc = staged();
    const bundle = exportInkBundle(doc, '/stories/tale.md', 'Harbour');
    expect(bundle.scriptFiles[0]!.content).toContain('// image: images/content/boat.png');
    expect(bundle.assets).toEqual({ copies: planStoryMedia(doc).copies, documentPath: '/stories/tale.md', boardName: 'Harbour' });
    expect(bundle.mainPath).toBe('story.ink');
  });

  it.each(TEST_STORIES)('of "$name" compile, and the manifest names only planned media', async (fixture) => {
    const doc = analyseStory(fixture.boards);
    const bundle = exportInkBundle(doc, '/stories/tale.md', fixture.boards[0]!.name);
    const outcome = await compileInkFiles(bundle.scriptFiles, bundle.mainPath);
    expect(outcome.errors).toEqual([]);
    const manifest = JSON.parse(bundle.files.at(-1)!.content) as StoryManifest;
    const planned = new Set(bundle.assets.copies.map((c) => c.destRelPath));
    const named = [
      ...Object.values(manifest.backgrounds),
      ...Object.values(manifest.sprites).flatMap((e) => Object.values(e)),
      ...Object.values(manifest.audio),
    ].map((m) => m.path);
    for (const path of named) expect(planned).toContain(path);
  });

  it('splits boards into included files that compile and play through', async () => {
    const two = TEST_STORIES.find((s) => s.name === 'two boards')!;
    const doc = analyseStory(two.boards);
    const bundle = exportInkBundle(doc, null, 'Act One');
    expect(bundle.scriptFiles.length).toBeGreaterThan(1);
    const outcome = await compileInkFiles(bundle.scriptFiles, bundle.mainPath);
    expect(outcome.errors).toEqual([]);
    const story = outcome.story!;
    const lines: string[] = [];
    while (story.canContinue) lines.push(story.Continue()!.trim());
    expect(lines.filter(Boolean)).toEqual(['Act one begins.', 'Act two ends it.']);
  });
});
