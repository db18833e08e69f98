import { afterEach, describe, expect, it } from 'vitest';
import { assembleResource } from './assemble';
import { i18n, initTranslations, switchLanguage, adoptDocumentLanguage, translate } from '.';
import { bootLanguage, initialWorkspaceLanguage, LANGUAGE_STORAGE_KEY, normaliseLanguage } from './language';
import { de } from './locales/de';
import { en } from './locales/en';

function keyPaths(tree: object, prefix = ''): string[] {
  return Object.entries(tree).flatMap(([k, v]) =>
    typeof v === 'string' ? [`${prefix}${k}`] : keyPaths(v as object, `${prefix}${k}.`),
  );
}

initTranslations('en');
afterEach(async () => {
  localStorage.clear();
  await switchLanguage('en');
});

describe('translation tables', () => {
  it('German has the English key tree, key for key', () => {
    expect(keyPaths(de).sort()).toEqual(keyPaths(en).sort());
  });

  it('has no empty texts and no cross-key references', () => {
    for (const table of [en, de]) {
      for (const path of keyPaths(table)) {
        const text = path.split('.').reduce<any>((node, k) => node[k], table) as string;
        expect(text.trim(), path).not.toBe('');
        expect(text, path).not.toMatch(/\$t\(/);
      }
    }
  });
});

describe('lookup', () => {
  it.each([
    { lng: 'en', count: 1, expected: '1 card' },
    { lng: 'en', count: 0, expected: '0 cards' },
    { lng: 'de', count: 1, expected: '1 Karte' },
    { lng: 'de', count: 0, expected: '0 Karten' },
    { lng: 'de', count: 7, expected: '7 Karten' },
  ])('plural with _one and _other: $lng $count', async ({ lng, count, expected }) => {
    await switchLanguage(lng as 'en' | 'de');
    expect(translate('common.cardCount', { count })).toBe(expected);
  });

  it.each([
    { lng: 'en', count: 1, expected: '1 column override' },
    { lng: 'en', count: 0, expected: '0 column overrides' },
    { lng: 'de', count: 1, expected: '1 Spaltenanpassung' },
    { lng: 'de', count: 0, expected: '0 Spaltenanpassungen' },
  ])('plain key is the singular where only _other exists: $lng $count', async ({ lng, count, expected }) => {
    await switchLanguage(lng as 'en' | 'de');
    expect(translate('viewOptions.columnOverrides', { count })).toBe(expected);
  });

  it('inserts values unescaped and yields the key when it is missing', () => {
    expect(translate('window.titles.pdfFile', { filename: 'a<b>&c.pdf' })).toBe('PDF a<b>&c.pdf');
    expect(translate('no.such.key')).toBe('no.such.key');
  });

  it('falls back to English for a key missing in German', async () => {
    i18n.addResource('en', 'translation', 'test.onlyEnglish', 'English only');
    await switchLanguage('de');
    expect(translate('test.onlyEnglish')).toBe('English only');
  });
});

describe('language choice', () => {
  it.each([
    ['de', 'de'], [' DE ', 'de'], ['en', 'en'], ['de-AT', 'en'], ['de-DE', 'en'], ['fr', 'en'], ['', 'en'],
  ])('browser %j starts in %s', (tag, expected) => {
    expect(bootLanguage(tag)).toBe(expected);
  });

  it('a workspace window starts with the remembered language, ignoring unknown values', () => {
    localStorage.setItem(LANGUAGE_STORAGE_KEY, 'de');
    expect(initialWorkspaceLanguage()).toBe('de');
    localStorage.setItem(LANGUAGE_STORAGE_KEY, 'klingon');
    expect(initialWorkspaceLanguage()).toBe(bootLanguage());
    expect(normaliseLanguage(42)).toBeNull();
  });

  it('adopting a document language switches, sets lang and is remembered', async () => {
    await adoptDocumentLanguage('de');
    expect(i18n.language).toBe('de');
    expect(document.documentElement.lang).toBe('de');
    expect(localStorage.getItem(LANGUAGE_STORAGE_KEY)).toBe('de');
    expect(translate('common.cancel')).toBe('Abbrechen');
  });
});

describe('assembleResource', () => {
  it('files AI dialogs under ai and merges settings and categories with AI texts winning', () => {
    const table = { common: { a: 'A' }, settings: { title: 'Settings', keep: 'k', categories: { general: 'General', ai: 'old' } } };
    const ai = { dialogs: { ask: 'Ask' }, settings: { title: 'AI Settings' }, categories: { ai: 'AI' } };
    expect(assembleResource(table, ai)).toEqual({
      common: { a: 'A' },
      ai: { ask: 'Ask' },
      settings: { title: 'AI Settings', keep: 'k', categories: { general: 'General', ai: 'AI' } },
    });
  });
});
