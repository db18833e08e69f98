import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { makeBoard, makeCard, makeColumn } from '../document/testCards';
import { initialDocumentWindowState } from '../document-state/state';
import { initTranslations } from '../i18n';
import type { FolderAccess } from '../read-window/translationFiles';
import { installFakeBridge, type FakeBridge } from '../test/fakeBridge';
import { writeTranslationFiles } from './translationJson';

function memoryFolder(files: Record<string, string>): FolderAccess & { files: Record<string, string> } {
  return {
    files,
    list: async (folder) => Object.keys(files).filter((p) => p.startsWith(`${folder}/`)).map((p) => p.slice(folder.length + 1)),
    read: async (path) => ({ content: files[path]! }),
    write: async (path, content) => {
      files[path] = content;
    },
  };
}

function state(targets: string[], cards = [makeCard({ id: 'c1', linkId: 'mk-one', text: 'Hello.' }), makeCard({ id: 'c2', text: 'No link.' })]) {
  const s = { ...initialDocumentWindowState(), documentHandle: { kind: 'path' as const, path: '/w/Tale.md' }, boards: [makeBoard('Story', [makeColumn('Start', cards)])] };
  s.settings = { ...s.settings, documentTranslation: { sourceLanguage: 'en', targetLanguages: targets, autoAssignLinkIds: false } };
  return s;
}

const NOW = () => new Date('2026-12-16T12:00:00Z');

beforeEach(() => {
  initTranslations('en');
});

describe('Create / update translation JSON', () => {
  it('writes the next version per language, carrying the earlier translations over', async () => {
    const old = { schemaVersion: 1, targetLanguage: 'de', characters: {}, cards: { 'mk-one': { status: 'current', source: 'Hello.', translation: 'Hallo.' } } };
    const folder = memoryFolder({ '/w/Tale_de_v001.json': JSON.stringify(old) });
    const message = await writeTranslationFiles(state(['de', 'fr']), { access: folder, now: NOW });
    expect(message).toBe('Wrote translation file(s): Tale_de_v002.json, Tale_fr_v001.json');
    const de = JSON.parse(folder.files['/w/Tale_de_v002.json']!);
    expect(de).toMatchObject({ schemaVersion: 1, documentTitle: 'Tale', sourceLanguage: 'en', targetLanguage: 'de', updatedAt: '2026-12-16T12:00:00.000Z' });
    expect(de.cards).toEqual({ 'mk-one': { status: 'current', source: 'Hello.', translation: 'Hallo.' } });
    expect(JSON.parse(folder.files['/w/Tale_fr_v001.json']!).cards).toEqual({ 'mk-one': { status: 'new', source: 'Hello.', translation: '' } });
    expect(folder.files['/w/Tale_de_v001.json']).toBe(JSON.stringify(old));
  });

  it.each([
    { name: 'no target language', s: state([]), message: 'Add at least one target language first.' },
    { name: 'no linked card', s: state(['de'], [makeCard({ text: 'Plain.' })]), message: 'No cards with translation IDs were found. Run “Assign missing translation IDs” first.' },
  ])('$name writes nothing', async ({ s, message }) => {
    const folder = memoryFolder({});
    await expect(writeTranslationFiles(s, { access: folder })).resolves.toBe(message);
    expect(folder.files).toEqual({});
  });

  it('reports a failed write', async () => {
    vi.spyOn(console, 'error').mockImplementation(() => {});
    const folder = { ...memoryFolder({}), write: async () => Promise.reject(new Error('EACCES')) };
    await expect(writeTranslationFiles(state(['de']), { access: folder })).resolves.toBe('Failed to write translation files.');
    vi.restoreAllMocks();
  });
});

describe('finding the versions beside the document', () => {
  let fake: FakeBridge;
  beforeEach(() => {
    fake = installFakeBridge();
  });
  afterEach(() => fake.restore());

  it('lists the folder by the document and writes the version after the newest', async () => {
    fake.answer('list_story_translation_files', () => ({ fileNames: ['Tale_de_v001.json', 'Tale_de_v130.json', 'Tale_fr_v200.json', 'Tale.md'] }));
    const newest = { schemaVersion: 1, targetLanguage: 'de', characters: {}, cards: { 'mk-one': { status: 'current', source: 'Hello.', translation: 'Hallo.' } } };
    const read: string[] = [];
    fake.answer('read_file_snapshot_with_scope', ({ handle }: { handle: { path: string } }) => {
      read.push(handle.path);
      return { content: JSON.stringify(newest), revision: { mtimeMs: 1, size: 2, hash: 'h' } };
    });
    const written: string[] = [];
    fake.answer('write_file_with_scope', ({ handle }: { handle: { path: string } }) => {
      written.push(handle.path);
      return null;
    });
    await writeTranslationFiles(state(['de']));
    expect(fake.callsTo('list_story_translation_files').length).toBeGreaterThan(0);
    expect(read).toEqual(['/w/Tale_de_v130.json']);
    expect(written).toEqual([expect.stringMatching(/Tale_de_v131\.json$/)]);
  });
});
