import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { makeBoard, makeCard, makeColumn } from '../document/testCards';
import { initialDocumentWindowState } from '../document-state/state';
import { initTranslations } from '../i18n';
import { installFakeBridge, type FakeBridge } from '../test/fakeBridge';
import { twoBoardFixture } from './builders/testFixture';
import { copyDocumentExport, defaultExportName, saveDocumentExport, type ExportState } from './documentExports';

const GOLDEN = import.meta.glob<string>('./builders/golden/document.*', { query: '?raw', import: 'default', eager: true });
const golden = (name: string) => GOLDEN[`./builders/golden/${name}`]!;
const noMermaid = async () => ({ ok: false as const, error: 'no renderer here' });

function fixtureState(path: string | null = '/home/writer/Novel.md'): ExportState {
  const f = twoBoardFixture();
  const s = { ...initialDocumentWindowState(), boards: f.boards, settings: f.settings, documentHandle: path ? { kind: 'path' as const, path } : null };
  s.readView = { ...s.readView, boardOptions: f.options };
  return s;
}

let fake: FakeBridge;
beforeEach(() => {
  initTranslations('en');
  fake = installFakeBridge();
  fake.answer('write_text_export', () => null);
  fake.answer('write_html_export_bundle', () => null);
  fake.answer('find_existing_exports', () => []);
  fake.answer('clipboard.write_text', () => null);
  vi.spyOn(console, 'error').mockImplementation(() => {});
});
afterEach(() => {
  fake.restore();
  vi.restoreAllMocks();
});

const written = () => (fake.callsTo('write_text_export') as Array<{ path: string; content: string }>).at(-1);

describe('saving the whole document from the settings', () => {
  it.each([
    { format: 'text' as const, file: 'document.txt', filter: { name: 'Plain Text', extensions: ['txt'] }, toast: 'Exported to chosen.txt' },
    { format: 'markdown' as const, file: 'document.md', filter: { name: 'Markdown', extensions: ['md'] }, toast: 'Exported to chosen.md' },
    { format: 'json' as const, file: 'document.json', filter: { name: 'JSON', extensions: ['json'] }, toast: 'JSON exported to chosen.json' },
    { format: 'fountain' as const, file: 'document.fountain', filter: { name: 'Fountain', extensions: ['fountain'] }, toast: 'Exported to chosen.fountain' },
  ])('$format: proposes the prefixed name and writes what the builder makes', async ({ format, file, filter, toast }) => {
    const chosen = `/out/${toast.split(' ').pop()}`;
    fake.answer('dialog.save', () => chosen);
    await expect(saveDocumentExport(fixtureState(), format)).resolves.toBe(toast);
    const ext = filter.extensions[0];
    expect(fake.callsTo('dialog.save')).toEqual([{ defaultPath: `export_Novel.${ext}`, filters: [filter] }]);
    expect(written()).toEqual({ path: chosen, content: golden(file) });
  });

  it('writes the HTML page linking the stylesheet saved beside it, with endnotes and full asset paths', async () => {
    fake.answer('dialog.save', () => '/out/Book.html');
    await expect(saveDocumentExport(fixtureState(), 'html', { renderMermaid: noMermaid })).resolves.toBe('Exported to Book.html');
    expect(fake.callsTo('dialog.save')).toEqual([{ defaultPath: 'export_Novel.html', filters: [{ name: 'HTML', extensions: ['html'] }] }]);
    const [bundle] = fake.callsTo('write_html_export_bundle') as Array<{ path: string; html: string; css: string }>;
    expect(bundle!.path).toBe('/out/Book.html');
    expect(bundle!.html).toContain('<link rel="stylesheet" href="Book.css">');
    expect(bundle!.html).toContain('<title>export_Novel.html</title>');
    expect(bundle!.html).toContain('footnotes-document-endnotes');
    expect(bundle!.html).toContain('src="/home/writer/assets/');
    expect(bundle!.css).toContain('size: A4;');
  });

  it('names an unsaved document "export" and keeps the chosen prefix', () => {
    const state = fixtureState(null);
    expect(defaultExportName(state, 'markdown')).toBe('export_export.md');
    expect(defaultExportName({ ...state, settings: { ...state.settings, exportPrefix: 'pre_' } }, 'fountain')).toBe('pre_export.fountain');
  });

  it('shows nothing for a cancelled dialog', async () => {
    fake.answer('dialog.save', () => null);
    await expect(saveDocumentExport(fixtureState(), 'markdown')).resolves.toBeNull();
    expect(fake.callsTo('write_text_export')).toEqual([]);
  });

  it.each([
    { format: 'markdown' as const, message: 'Export failed' },
    { format: 'json' as const, message: 'JSON export failed' },
  ])('a refused write of $format reports "$message", never the backend text', async ({ format, message }) => {
    fake.answer('dialog.save', () => '/out/x');
    fake.fail('write_text_export', 'EACCES: /out/x');
    await expect(saveDocumentExport(fixtureState(), format)).resolves.toBe(message);
  });
});

describe('includes and story translation', () => {
  const withInclude = (path: string | null): ExportState => {
    const state = fixtureState(path);
    const root = makeBoard('Root', [makeColumn('Start', [makeCard({ text: 'Own card.' }), makeCard({ text: 'x', tags: ['::#include/"part.md"'] })])]);
    return { ...state, boards: [root] };
  };

  it('exports the boards of an included document in its place', async () => {
    fake.answer('dialog.save', () => '/out/a.md');
    const part = [makeBoard('Part', [makeColumn('Middle', [makeCard({ text: 'Included card.' })])])];
    await saveDocumentExport(withInclude('/w/Novel.md'), 'markdown', { readBoards: async () => part });
    expect(written()!.content).toBe('# Root\n## Start\nOwn card.\n# Part\n## Middle\nIncluded card.\n');
  });

  it('stops with the include message and writes nothing when an include cannot be resolved', async () => {
    fake.answer('dialog.save', () => '/out/a.md');
    const message = await saveDocumentExport(withInclude(null), 'markdown', { readBoards: async () => [] });
    expect(message).toBe(initTranslations('en').t('crossFile.includes.rootUnsaved'));
    expect(fake.callsTo('dialog.save')).toEqual([]);
  });

  it('writes translated card texts in Markdown and plain text, and the source in JSON', async () => {
    const board = makeBoard('Tale', [makeColumn('One', [makeCard({ id: 'c1', linkId: 'mk-l1', text: 'Hello.' }), makeCard({ id: 'c2', linkId: 'mk-l2', text: 'Kept.' })])]);
    const doc = { cards: { 'mk-l1': { status: 'current', translation: 'Hallo.' }, 'mk-l2': { status: 'removed', translation: 'Weg.' } } };
    const state: ExportState = { ...fixtureState(), boards: [board], storyTranslation: { language: 'de', doc } };
    await copyDocumentExport(state, 'markdown');
    await copyDocumentExport(state, 'text');
    await copyDocumentExport(state, 'json');
    await copyDocumentExport({ ...state, storyTranslation: { language: null, doc } }, 'markdown');
    const copied = (fake.callsTo('clipboard.write_text') as Array<{ text: string }>).map((c) => c.text);
    expect(copied[0]).toBe('# Tale\n## One\nHallo.\n---\nKept.\n');
    expect(copied[1]).toContain('Hallo.');
    expect(copied[2]).toContain('"text": "Hello."');
    expect(copied[3]).toContain('Hello.');
  });
});

describe('copying the whole document', () => {
  it.each([
    { format: 'text' as const, file: 'document.txt', message: 'Plain Text copied to clipboard' },
    { format: 'markdown' as const, file: 'document.md', message: 'Markdown copied to clipboard' },
    { format: 'json' as const, file: 'document.json', message: 'JSON copied to clipboard' },
    { format: 'fountain' as const, file: 'document.fountain', message: 'Fountain copied to clipboard' },
  ])('$format', async ({ format, file, message }) => {
    await expect(copyDocumentExport(fixtureState(), format)).resolves.toBe(message);
    expect(fake.callsTo('clipboard.write_text')).toEqual([{ text: golden(file) }]);
  });

  it('reports a clipboard that refuses the text', async () => {
    fake.fail('clipboard.write_text', 'no clipboard');
    await expect(copyDocumentExport(fixtureState(), 'json')).resolves.toBe('JSON export failed');
  });
});
