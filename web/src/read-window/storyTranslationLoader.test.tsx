import { act, renderHook } from '@testing-library/react';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { createHarness, openIn, type Harness } from '../test/documentHarness';
import { useStoryTranslationLoader } from './useStoryTranslationLoader';

const translation = (language: string, title: string) =>
  JSON.stringify({ schemaVersion: 1, documentTitle: title, targetLanguage: language, cards: {}, characters: {} });

let h: Harness;
afterEach(() => h.dispose());

describe("a window's story translation", () => {
  it('follows the story language with the latest version beside the document', async () => {
    h = createHarness();
    await openIn(h);
    h.backend.seed('/docs/novel_de_v001.json', translation('de', 'first'));
    h.backend.seed('/docs/novel_de_v010.json', translation('de', 'tenth'));
    h.backend.seed('/docs/novel_fr_v002.json', translation('fr', 'french'));
    const listed = ['novel_de_v001.json', 'novel_de_v010.json', 'novel_fr_v002.json'];
    h.fake.answer('list_story_translation_files', () => ({ fileNames: listed }));
    renderHook(() => useStoryTranslationLoader(h.session));

    const choose = async (language: string | null) => {
      await act(async () => {
        h.dispatch({ type: 'SET_STORY_LANGUAGE', language });
        await h.settle();
      });
      return h.session.getState().storyTranslation.doc as { documentTitle?: string } | null;
    };
    expect((await choose('de'))?.documentTitle).toBe('tenth');
    expect(h.fake.callsTo('list_story_translation_files')).toEqual([{ handle: { kind: 'path', path: '/docs/novel.md' } }]);
    expect((await choose('fr'))?.documentTitle).toBe('french');
    // No file for the language: nothing is loaded, and it is not asked again and again.
    expect(await choose('it')).toBeNull();
    await act(() => h.settle());
    expect(h.fake.callsTo('list_story_translation_files')).toHaveLength(3);
  });

  it('gives no translation when the file is not a story translation', async () => {
    h = createHarness();
    await openIn(h);
    h.backend.seed('/docs/novel_de_v001.json', '{"targetLanguage":"de"}');
    h.fake.answer('list_story_translation_files', () => ({ fileNames: ['novel_de_v001.json'] }));
    const warn = vi.spyOn(console, 'warn').mockImplementation(() => undefined);
    renderHook(() => useStoryTranslationLoader(h.session));
    await act(async () => {
      h.dispatch({ type: 'SET_STORY_LANGUAGE', language: 'de' });
      await h.settle();
    });
    expect(h.session.getState().storyTranslation.doc).toBeNull();
    expect(warn).toHaveBeenCalledWith('Failed to read translation sidecar', 'novel_de_v001.json', expect.anything());
  });
});
