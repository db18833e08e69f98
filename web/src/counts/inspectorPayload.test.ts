import { describe, expect, it } from 'vitest';
import { DEFAULT_COUNT_STATS } from '../document/countStats';
import { pathHandle } from '../document-handle';
import { documentFrom } from '../editing/testDocuments';
import { buildCountInspectorPayload, mergeInspectorUpdate } from './inspectorPayload';

const doc = documentFrom('# Plot\n\n## Ideas\n\n* one two three #act\n* four\n\n# Notes\n\n## Loose\n\n* five six #act\n');
const state = (filter = '', filterMode: 'text' | 'tags' = 'text') => ({
  boards: doc.boards,
  filter,
  filterMode,
  documentHandle: pathHandle('/docs/novel.md'),
  settings: { countStats: { ...DEFAULT_COUNT_STATS, documentCountMode: 'words' as const }, textScale: 1.2, cardSyntax: 'markdown' as const },
});

describe('count inspector payload', () => {
  it('counts the whole document and says what it counted', () => {
    const payload = buildCountInspectorPayload(state(), 'dark');
    expect(payload).toMatchObject({
      documentName: 'novel.md',
      theme: 'dark',
      textScale: 1.2,
      settings: { documentCountMode: 'words' },
      documentStats: { words: 6 },
      overview: { boards: 2, columns: 2, countedCards: 3, averageWordsPerCard: 2 },
    });
  });

  it('follows the filter, so the inspector shows what the board shows', () => {
    const payload = buildCountInspectorPayload(state('#act', 'tags'), 'light');
    expect(payload.documentStats.words).toBe(5);
    expect(payload.overview).toMatchObject({ countedCards: 2, averageWordsPerCard: 2.5 });
  });

  it.each([
    { what: 'a change of one setting is taken', update: { documentCountMode: 'off' }, expected: { ...DEFAULT_COUNT_STATS, documentCountMode: 'off' } },
    { what: 'a bad value keeps the setting', update: { documentCountMode: 'loud', includeInstances: 'yes' }, expected: DEFAULT_COUNT_STATS },
    { what: 'fields it does not own are ignored', update: { textScale: 3, __proto__: { includeInstances: true } }, expected: DEFAULT_COUNT_STATS },
    { what: 'anything but a record changes nothing', update: 'off', expected: DEFAULT_COUNT_STATS },
  ])('$what', ({ update, expected }) => {
    expect(mergeInspectorUpdate(DEFAULT_COUNT_STATS, update)).toEqual(expected);
  });
});
