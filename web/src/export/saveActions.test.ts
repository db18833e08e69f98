import { afterEach, beforeEach, describe, expect, it } from 'vitest';
import { installFakeBridge, type FakeBridge } from '../test/fakeBridge';
import { initTranslations } from '../i18n';
import {
  exportFileName,
  saveFountainExport,
  saveHtmlExport,
  saveJsonExport,
  saveMarkdownExport,
  stylesheetPathFor,
} from './saveActions';

let fake: FakeBridge;
beforeEach(() => {
  initTranslations('en');
  fake = installFakeBridge();
  fake.answer('write_text_export', () => null);
  fake.answer('write_html_export_bundle', () => null);
  fake.answer('find_existing_exports', () => []);
});
afterEach(() => fake.restore());

describe('export file names', () => {
  it.each([
    { name: 'Story', extension: 'md', prefix: 'old-', expected: 'old-Story.md' },
    { name: 'Story', extension: '.json', prefix: '', expected: 'Story.json' },
    { name: 'export', extension: 'fountain', prefix: 'export_', expected: 'export_export.fountain' },
  ])('$expected', ({ name, extension, prefix, expected }) => {
    expect(exportFileName(name, extension, prefix)).toBe(expected);
  });

  it.each([
    { page: '/d/report.html', stylesheet: '/d/report.css' },
    { page: '/d/report.HTML', stylesheet: '/d/report.css' },
    { page: '/d/v1.2.html', stylesheet: '/d/v1.2.css' },
    { page: '/d.x/report', stylesheet: '/d.x/report.css' },
  ])('stylesheet of $page', ({ page, stylesheet }) => {
    expect(stylesheetPathFor(page)).toBe(stylesheet);
  });
});

describe('text exports', () => {
  it.each([
    { name: 'Markdown', save: saveMarkdownExport, filter: { name: 'Markdown', extensions: ['md'] } },
    { name: 'JSON', save: saveJsonExport, filter: { name: 'JSON', extensions: ['json'] } },
    { name: 'Fountain', save: saveFountainExport, filter: { name: 'Fountain', extensions: ['fountain'] } },
  ])('$name asks where, writes the content and answers the path', async ({ save, filter }) => {
    fake.answer('dialog.save', () => '/out/story.txt');
    await expect(save('content', '/docs/export_story')).resolves.toBe('/out/story.txt');
    expect(fake.callsTo('dialog.save')).toEqual([{ defaultPath: '/docs/export_story', filters: [filter] }]);
    expect(fake.callsTo('write_text_export')).toEqual([{ path: '/out/story.txt', content: 'content' }]);
  });

  it('writes nothing when the dialog is cancelled and passes write errors on', async () => {
    fake.answer('dialog.save', () => null);
    await expect(saveMarkdownExport('x', '/d/a.md')).resolves.toBeNull();
    expect(fake.callsTo('write_text_export')).toEqual([]);
    fake.answer('dialog.save', () => '/d/a.md');
    fake.fail('write_text_export', 'No space left on device');
    await expect(saveMarkdownExport('x', '/d/a.md')).rejects.toBe('No space left on device');
  });
});

describe('HTML export', () => {
  it('builds the page for the stylesheet name of the chosen path', async () => {
    fake.answer('dialog.save', () => '/out/Report.HTML');
    const path = await saveHtmlExport((name) => `<link href="${name}">`, 'p{}', '/d/export_story.html');
    expect(path).toBe('/out/Report.HTML');
    expect(fake.callsTo('dialog.save')).toEqual([
      { defaultPath: '/d/export_story.html', filters: [{ name: 'HTML', extensions: ['html'] }] },
    ]);
    expect(fake.callsTo('find_existing_exports')).toEqual([{ baseDir: '/out', destRels: ['Report.css'] }]);
    expect(fake.callsTo('write_html_export_bundle')).toEqual([
      { path: '/out/Report.HTML', html: '<link href="Report.css">', css: 'p{}' },
    ]);
    expect(fake.callsTo('dialog.message')).toEqual([]);
  });

  it.each([
    { name: 'replacing', pressed: 'Replace', written: 1, answer: '/out/r.html' },
    { name: 'cancelling', pressed: 'Cancel', written: 0, answer: null },
    { name: 'dismissing', pressed: null, written: 0, answer: null },
  ])('asks before replacing a stylesheet beside the page: $name', async ({ pressed, written, answer }) => {
    fake.answer('dialog.save', () => '/out/r.html');
    fake.answer('find_existing_exports', () => ['r.css']);
    fake.answer('dialog.message', () => pressed);
    await expect(saveHtmlExport('<p/>', 'p{}', '/d/r.html')).resolves.toBe(answer);
    const [asked] = fake.callsTo('dialog.message') as Array<{ message: string; buttons: string[] }>;
    expect(asked?.message).toContain('r.css');
    expect(asked?.buttons).toEqual(['Replace', 'Cancel']);
    expect(fake.callsTo('write_html_export_bundle')).toHaveLength(written);
  });

  it('cancelled dialog writes nothing; a refused page path reaches the caller', async () => {
    fake.answer('dialog.save', () => null);
    await expect(saveHtmlExport(() => '<p/>', '', '/d/a.html')).resolves.toBeNull();
    expect(fake.callsTo('write_html_export_bundle')).toEqual([]);
    fake.answer('dialog.save', () => '/d/a.htm');
    fake.fail('write_html_export_bundle', 'HTML export path must end in .html');
    await expect(saveHtmlExport('<p/>', '', '/d/a.html')).rejects.toBe('HTML export path must end in .html');
  });
});
