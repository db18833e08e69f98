import { describe, expect, it, vi } from 'vitest';
import { pathHandle } from '../../document-handle';
import { documentWindowReducer } from '../../document-state/reducer';
import { initialDocumentWindowState, type DocumentWindowState } from '../../document-state/state';
import { initTranslations } from '../../i18n';
import { handleLanguageChange, type LanguageChangeContext } from './languageChange';

initTranslations('en');

const PATH = '/docs/novel.md';
const UNAVAILABLE = 'This translation is unavailable. Create or update its JSON in Settings → Story Translation, then reopen the editor.';
const base = initialDocumentWindowState();
const start: DocumentWindowState = {
  ...base,
  documentHandle: pathHandle(PATH),
  settings: { ...base.settings, documentTranslation: { ...base.settings.documentTranslation, targetLanguages: ['de'] } },
};
const german = { targetLanguage: 'de', updatedAt: '2025-01-01T00:00:00Z', cards: {} };

function window(options: { file?: unknown; folder?: string | null; during?: (s: DocumentWindowState) => DocumentWindowState; payload?: () => unknown } = {}) {
  let state = start;
  const ctx: LanguageChangeContext = {
    current: () => state,
    files: {
      folder: () => (options.folder === undefined ? '/docs/translations' : options.folder),
      read: vi.fn(async () => {
        if (options.during) state = options.during(state);
        return options.file === undefined ? { doc: german, revision: { mtimeMs: 1, size: 1, hash: 'h' }, path: '/docs/translations/de.json' } : (options.file as never);
      }),
    },
    dispatch: (action) => {
      state = documentWindowReducer(state, action);
    },
    buildPayload: options.payload ?? (() => ({ language: state.storyTranslation.language })),
  };
  return { ctx, state: () => state };
}

describe('handleLanguageChange', () => {
  it('switches to a target language with its file and answers the new payload', async () => {
    const w = window();
    expect(await handleLanguageChange({ requestId: 'l1', documentPath: PATH, language: 'de' }, w.ctx)).toEqual({ requestId: 'l1', ok: true, payload: { language: 'de' } });
    expect(w.state().storyTranslation).toEqual({ language: 'de', doc: german });
    expect(await handleLanguageChange({ requestId: 'l2', documentPath: PATH, language: null }, w.ctx)).toEqual({ requestId: 'l2', ok: true, payload: { language: null } });
    expect(w.state().storyTranslation).toEqual({ language: null, doc: null });
  });

  it.each([
    ['another document', { documentPath: '/docs/part.md', language: 'de' }, {}, 'Cards in included documents are read-only. Edit the original document to change this card.'],
    ['a language that is not a target', { documentPath: PATH, language: 'fr' }, {}, UNAVAILABLE],
    ['no translation folder', { documentPath: PATH, language: 'de' }, { folder: null }, UNAVAILABLE],
    ['no file', { documentPath: PATH, language: 'de' }, { file: null }, UNAVAILABLE],
    ['a file of another language', { documentPath: PATH, language: 'de' }, { file: { doc: { ...german, targetLanguage: 'fr' }, revision: null, path: 'x' } }, UNAVAILABLE],
    ['a document edited while reading', { documentPath: PATH, language: 'de' }, { during: (s: DocumentWindowState) => ({ ...s, boards: [] }) },
      'This card changed elsewhere. Your draft has been kept. Copy your changes, reopen the current card, and merge them before saving.'],
    ['a payload that cannot be built', { documentPath: PATH, language: 'de' }, { payload: () => { throw new Error('no'); } }, UNAVAILABLE],
  ])('refuses %s', async (_what, request, options, message) => {
    const w = window(options);
    expect(await handleLanguageChange({ requestId: 'l', ...request }, w.ctx)).toEqual({ requestId: 'l', ok: false, message });
    expect(w.state().storyTranslation).toEqual(start.storyTranslation);
  });
});
