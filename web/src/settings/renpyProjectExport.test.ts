import { beforeEach, describe, expect, it, vi } from 'vitest';
import { makeBoard, makeCard, makeColumn } from '../document/testCards';
import { initialDocumentWindowState } from '../document-state/state';
import { initTranslations } from '../i18n';
import type { FolderAccess } from '../read-window/translationFiles';
import { exportRenpyProjectAllLanguages, type RenpyProjectRun, type RenpyProjectRunner } from './renpyProjectExport';

const TRANSLATION = { schemaVersion: 1, targetLanguage: 'de', characters: {}, cards: { 'mk-one': { status: 'current', source: 'The harbour sleeps.', translation: 'Der Hafen schläft.' } } };

const folder: FolderAccess = {
  list: async () => ['Tale_de_v001.json'],
  read: async () => ({ content: JSON.stringify(TRANSLATION) }),
  write: async () => undefined,
};

function state(targets: string[]) {
  const board = makeBoard('Story', [makeColumn('Start', [makeCard({ id: 'c1', linkId: 'mk-one', text: 'The harbour sleeps.', tags: ['story', 'story/start', 'id/harbour', 'type/ending'] })])]);
  const s = { ...initialDocumentWindowState(), documentHandle: { kind: 'path' as const, path: '/w/Tale.md' }, boards: [board] };
  s.settings = { ...s.settings, documentTranslation: { sourceLanguage: 'en', targetLanguages: targets, autoAssignLinkIds: false } };
  return s;
}

function recorder(answer: RenpyProjectRun | null) {
  const runs: Parameters<RenpyProjectRunner>[0][] = [];
  const runner: RenpyProjectRunner = async (project) => {
    runs.push(project);
    return answer;
  };
  return { runs, runner };
}

beforeEach(() => {
  initTranslations('en');
  vi.spyOn(console, 'warn').mockImplementation(() => {});
  vi.spyOn(console, 'error').mockImplementation(() => {});
});

describe("Export Ren'Py project (all languages)", () => {
  it('hands the run the base script, the stored translation of each language and the language file', async () => {
    const { runs, runner } = recorder({ files: 3, directory: '/games/tale/game', kept: 0, missing: 0 });
    await expect(exportRenpyProjectAllLanguages(state(['de']), { runner, access: folder })).resolves.toBe('Exported 3 file(s) to /games/tale/game.');
    const files = Object.fromEntries(runs[0]!.files.map((f) => [f.path, f.content]));
    expect(files['script.rpy']).toContain('The harbour sleeps.');
    expect(files['tl/de/translations.rpy']).toContain('Der Hafen schläft.');
    expect(Object.keys(files)).toContain('tessmarch_languages.rpy');
    expect(runs[0]!.documentPath).toBe('/w/Tale.md');
  });

  it.each([
    { name: 'no target language', targets: [], run: null, message: 'Add at least one target language first.' },
    { name: 'a cancelled run', targets: ['de'], run: null, message: null },
    { name: 'kept and missing files', targets: ['de'], run: { files: 3, directory: '/g', kept: 2, missing: 1 }, message: 'Export finished · 2 kept · 1 media files missing' },
    { name: 'a language Ren\'Py cannot name', targets: ['de', '9x'], run: { files: 3, directory: '/g', kept: 0, missing: 0 }, message: "Failed to export the Ren'Py project." },
  ])('$name', async ({ targets, run, message }) => {
    const { runner } = recorder(run);
    await expect(exportRenpyProjectAllLanguages(state(targets), { runner, access: folder })).resolves.toBe(message);
  });

  it('reports the translation warnings when the story lines do not pair up', async () => {
    const twoLines = { ...TRANSLATION, cards: { 'mk-one': { status: 'current', translation: 'Der Hafen.\n\nEr schläft.\n\nTief.' } } };
    const access = { ...folder, read: async () => ({ content: JSON.stringify(twoLines) }) };
    const { runner } = recorder({ files: 3, directory: '/g', kept: 0, missing: 0 });
    await expect(exportRenpyProjectAllLanguages(state(['de']), { runner, access })).resolves.toMatch(/^Exported with \d+ translation warning\(s\) — see the console\.$/);
  });
});
