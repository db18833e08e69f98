import { describe, expect, it, vi } from 'vitest';
import { latestTranslationVersion, nextTranslationFileName, parseTranslationFileName, readLatestStoryTranslation, writeStoryTranslationVersion, type FolderAccess } from './translationFiles';

const doc = { schemaVersion: 1, targetLanguage: 'de', cards: {}, characters: {} };

function folder(files: Record<string, string>): FolderAccess & { written: Record<string, string> } {
  const written: Record<string, string> = {};
  return {
    written,
    list: async () => Object.keys(files),
    read: async (path) => ({ content: files[path.split('/').pop()!] ?? '' }),
    write: async (path, content) => void (written[path] = content),
  };
}

describe('story translation files', () => {
  const names = ['plan_de_v001.json', 'plan_de_v010.json', 'plan_DE_v002.json', 'plan_fr_v099.json', 'planning_de_v500.json', 'plan_de_v7.json', 'plan.md'];

  it('takes the highest version of the base and language, and names the next one', () => {
    expect(latestTranslationVersion(names, 'plan', 'de')).toEqual({ version: 10, fileName: 'plan_de_v010.json' });
    expect(nextTranslationFileName(names, 'plan', 'de')).toEqual({ fileName: 'plan_de_v011.json', version: 11 });
    expect(nextTranslationFileName(names, 'plan', 'pt-BR').fileName).toBe('plan_pt-br_v001.json');
  });

  it('reads the language of a name lower-cased', () => {
    expect(parseTranslationFileName('plan_DE_v002.json')).toEqual({ base: 'plan', language: 'de', version: 2 });
    expect(parseTranslationFileName('my_plan_en-GB_v1000.json')).toEqual({ base: 'my_plan', language: 'en-gb', version: 1000 });
    expect(parseTranslationFileName('plan_de_v01.json')).toBeNull();
  });

  it('reads the latest file with its defaults, and gives null for one that is no translation', async () => {
    const warn = vi.spyOn(console, 'warn').mockImplementation(() => undefined);
    const read = await readLatestStoryTranslation(folder({ 'plan_de_v003.json': JSON.stringify(doc) }), '/docs', 'plan', 'de');
    expect(read).toMatchObject({ version: 3, fileName: 'plan_de_v003.json', doc: { sourceLanguage: 'en', variables: {}, updatedAt: '1970-01-01T00:00:00.000Z' } });
    expect(await readLatestStoryTranslation(folder({ 'plan_de_v004.json': '{"schemaVersion":"1"}' }), '/docs', 'plan', 'de')).toBeNull();
    expect(warn).toHaveBeenCalledWith('Failed to read translation sidecar', 'plan_de_v004.json', expect.anything());
    warn.mockRestore();
  });

  it('writes the next version as indented JSON with a final line feed', async () => {
    const access = folder({ 'plan_de_v001.json': '', 'plan_de_v010.json': '' });
    const written = await writeStoryTranslationVersion(access, '/docs/', 'plan', 'de', { ...doc, documentTitle: '', sourceLanguage: 'en', createdAt: '', updatedAt: '', variables: {} });
    expect(written).toEqual({ path: '/docs/plan_de_v011.json', fileName: 'plan_de_v011.json', version: 11 });
    expect(access.written['/docs/plan_de_v011.json']).toMatch(/^\{\n {2}"schemaVersion": 1,[\s\S]*\}\n$/);
  });
});
