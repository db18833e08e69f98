import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { makeBoard, makeCard, makeColumn } from '../document/testCards';
import { initialDocumentWindowState } from '../document-state/state';
import { initTranslations } from '../i18n';
import type { FolderAccess } from '../read-window/translationFiles';
import { installFakeBridge, type FakeBridge } from '../test/fakeBridge';
import { probingFolderAccess, writeTranslationFiles } from './translationJson';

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

  it('asks by name in batches until a batch ends short', async () => {
    const present = new Set(Array.from({ length: 130 }, (_, i) => `Tale_de_v${String(i + 1).padStart(3, '0')}.json`));
    fake.answer('find_existing_exports', ({ destRels }: { destRels: string[] }) => destRels.filter((n) => present.has(n)));
    const names = await probingFolderAccess('Tale', ['de']).list('/w');
    expect(names).toHaveLength(130);
    expect(fake.callsTo('find_existing_exports')).toHaveLength(2);
    expect((fake.callsTo('find_existing_exports')[1] as { baseDir: string; destRels: string[] }).destRels[0]).toBe('Tale_de_v101.json');
  });
});
