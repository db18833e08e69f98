import { afterEach, beforeEach, describe, expect, it } from 'vitest';
import { installFakeBridge, type FakeBridge } from '../test/fakeBridge';
import { IMPORT_FILE_FILTERS, pickImportFile } from './pickImportFile';

let fake: FakeBridge;
beforeEach(() => {
  fake = installFakeBridge();
  fake.answer('read_docx_import_with_scope', () => ({ markdown: '# Book', warnings: ['w'] }));
  fake.answer('read_file_snapshot_with_scope', () => ({ content: 'plain', revision: { mtimeMs: 1, size: 5, hash: 'h' } }));
});
afterEach(() => fake.restore());

describe('picking a file to import', () => {
  it('offers the four filters in their order', async () => {
    fake.answer('dialog.open', () => null);
    await pickImportFile();
    const [options] = fake.callsTo('dialog.open') as Array<{ filters: typeof IMPORT_FILE_FILTERS }>;
    expect(options!.filters.map((f) => f.name)).toEqual(['Importable Documents', 'Word Document', 'Markdown and Text', 'All Files']);
    expect(options!.filters[0]!.extensions).toContain('docx');
    expect(options!.filters[2]!.extensions).not.toContain('docx');
  });

  it('answers null when the dialog is cancelled', async () => {
    fake.answer('dialog.open', () => null);
    expect(await pickImportFile()).toBeNull();
  });

  it.each([
    { chosen: '/w/Draft.DOCX', picked: { kind: 'docx', path: '/w/Draft.DOCX', filename: 'Draft.DOCX', markdown: '# Book', warnings: ['w'] } },
    { chosen: 'file:///w/My%20Notes.docx', picked: { kind: 'docx', path: '/w/My Notes.docx', filename: 'My Notes.docx', markdown: '# Book', warnings: ['w'] } },
    { chosen: '/w/notes.md', picked: { kind: 'text', path: '/w/notes.md', filename: 'notes.md', content: 'plain' } },
  ])('reads $chosen', async ({ chosen, picked }) => {
    fake.answer('dialog.open', () => chosen);
    expect(await pickImportFile()).toEqual(picked);
    const command = picked.kind === 'docx' ? 'read_docx_import_with_scope' : 'read_file_snapshot_with_scope';
    expect(fake.callsTo(command)).toEqual([{ handle: { kind: 'path', path: picked.path } }]);
  });

  it('passes a read error on unchanged', async () => {
    fake.answer('dialog.open', () => '/w/broken.docx');
    fake.fail('read_docx_import_with_scope', 'DOCX parse failed: not a zip archive');
    await expect(pickImportFile()).rejects.toBe('DOCX parse failed: not a zip archive');
  });
});
