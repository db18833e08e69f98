// Writes the Ren'Py exports of the fixture stories and of random ones into bare
// projects, with stand-in media at every planned path. The Ren'Py validator
// (tests/story_export/renpy_lint/validate) runs this with RENPY_LINT_PROJECTS set
// and lints every project; alone it checks that each project has a script.
import fc from 'fast-check';
import { afterAll, describe, expect, it } from 'vitest';
import { randomStory } from './randomStories';
import { exportRenpyFiles } from './renpyExport';
import { exportRenpyProject } from './renpyProject';
import { planStoryMedia } from './storyMedia';
import { analyseStory, TEST_STORIES, type TestStory } from './testStories';

// The interface is typed for the browser; this test alone writes files, through Node.
interface NodeFiles {
  mkdirSync(path: string, options: { recursive: true }): void;
  mkdtempSync(prefix: string): string;
  rmSync(path: string, options: { recursive: true; force: true }): void;
  writeFileSync(path: string, content: string | Uint8Array): void;
}
const node = (name: string): Promise<unknown> => import(/* @vite-ignore */ name);
const { mkdirSync, mkdtempSync, rmSync, writeFileSync } = (await node('node:fs')) as NodeFiles;
const { tmpdir } = (await node('node:os')) as { tmpdir(): string };
const { dirname, join } = (await node('node:path')) as { dirname(path: string): string; join(...parts: string[]): string };
const env = (globalThis as unknown as { process: { env: Record<string, string | undefined> } }).process.env;

const target = env.RENPY_LINT_PROJECTS;
const root = target ?? mkdtempSync(join(tmpdir(), 'renpy-projects-'));
afterAll(() => {
  if (!target) rmSync(root, { recursive: true, force: true });
});

// A 1×1 PNG, so an image that Ren'Py opens is a real one.
const PNG = Uint8Array.from(
  atob('iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mNk+M9QDwADhgGAWjR9awAAAABJRU5ErkJggg=='),
  (ch) => ch.charCodeAt(0),
);

function writeProject(name: string, story: TestStory): string[] {
  const doc = analyseStory(story.boards);
  const languages = Object.entries(story.translations ?? {});
  const files =
    languages.length > 0
      ? exportRenpyProject(doc, languages.map(([lang, translation]) => ({ lang, doc: analyseStory(story.boards, translation) }))).files
      : exportRenpyFiles(doc);
  const game = join(root, name, 'game');
  const write = (relative: string, content: string | Uint8Array) => {
    mkdirSync(dirname(join(game, relative)), { recursive: true });
    writeFileSync(join(game, relative), content);
  };
  for (const file of files) write(file.path, file.content);
  for (const copy of planStoryMedia(doc).copies) write(copy.destRelPath, copy.destRelPath.startsWith('images/') ? PNG : 'audio');
  return files.map((file) => file.path);
}

const slug = (text: string) => text.toLowerCase().replace(/[^a-z0-9]+/g, '-');

describe('Ren\'Py projects for the validator', () => {
  it.each(TEST_STORIES)('writes $name', (story) => {
    const paths = writeProject(slug(story.name), story);
    expect(paths).toContain('script.rpy');
  });

  it('writes a sample of random stories', () => {
    const stories = fc.sample(randomStory, { numRuns: 40, seed: 3434 });
    stories.forEach((boards, n) => {
      expect(writeProject(`random-${n}`, { name: `random ${n}`, boards })).toContain('script.rpy');
    });
  });
});
