import { describe, expect, it } from 'vitest';
import type { StoryTranslationDoc } from '../read-window/translationFiles';
import { buildTranslationDocument, type TranslationSources } from './translationDocument';

const META = { documentTitle: 'Tale', sourceLanguage: 'en', targetLanguage: 'de', now: '2026-12-16T12:00:00.000Z' };

function existing(cards: Record<string, unknown>, extra: Partial<StoryTranslationDoc> = {}): StoryTranslationDoc {
  return { schemaVersion: 1, documentTitle: 'Tale', sourceLanguage: 'en', targetLanguage: 'de', createdAt: '2026-01-01T00:00:00.000Z', updatedAt: '2026-01-02T00:00:00.000Z', characters: {}, variables: {}, cards, ...extra };
}

const sources = (cards: Record<string, string>, choices: Record<string, Record<string, string>> = {}): TranslationSources => ({
  cards: new Map(Object.entries(cards).map(([id, text]) => [id, { text, choices: new Map(Object.entries(choices[id] ?? {})) }])),
  characters: new Map(),
  variables: new Map(),
});

describe('bringing a translation file up to date', () => {
  it.each([
    { name: 'a new card is added untranslated', old: {}, text: 'Hello.', entry: { status: 'new', source: 'Hello.', translation: '' } },
    { name: 'an unchanged card keeps its entry', old: { 'mk-a': { status: 'current', source: 'Hello.', translation: 'Hallo.' } }, text: 'Hello.', entry: { status: 'current', source: 'Hello.', translation: 'Hallo.' } },
    { name: 'a changed card keeps its translation, marked outdated', old: { 'mk-a': { status: 'current', source: 'Hello.', translation: 'Hallo.' } }, text: 'Hi.', entry: { status: 'outdated', source: 'Hi.', translation: 'Hallo.' } },
    { name: 'a changed card never translated stays new', old: { 'mk-a': { status: 'new', source: 'Hello.', translation: '' } }, text: 'Hi.', entry: { status: 'new', source: 'Hi.', translation: '' } },
    { name: 'a card back after removal is outdated', old: { 'mk-a': { status: 'removed', source: 'Hello.', translation: 'Hallo.' } }, text: 'Hello.', entry: { status: 'outdated', source: 'Hello.', translation: 'Hallo.' } },
  ])('$name', ({ old, text, entry }) => {
    const doc = buildTranslationDocument(existing(old), META, sources({ 'mk-a': text }));
    expect(doc.cards['mk-a']).toEqual(entry);
  });

  it('keeps entries of cards that are gone, marked removed, and dates the update', () => {
    const doc = buildTranslationDocument(existing({ 'mk-gone': { status: 'current', source: 'Old.', translation: 'Alt.' } }), META, sources({}));
    expect(doc.cards).toEqual({ 'mk-gone': { status: 'removed', source: 'Old.', translation: 'Alt.' } });
    expect(doc.createdAt).toBe('2026-01-01T00:00:00.000Z');
    expect(doc.updatedAt).toBe(META.now);
  });

  it('merges menu captions, characters and string variables the same way', () => {
    const old = existing(
      { 'mk-a': { status: 'current', source: 'Go?', translation: 'Los?', choices: { yes: { status: 'current', source: 'Yes', translation: 'Ja' }, old: { status: 'current', source: 'Old', translation: 'Alt' } } } },
      { characters: { anna: { sourceName: 'Anna', translation: 'Anne', aliases: [] } }, variables: { mood: { status: 'current', source: 'calm', translation: 'ruhig' } } },
    );
    const doc = buildTranslationDocument(old, META, {
      ...sources({ 'mk-a': 'Go?' }, { 'mk-a': { yes: 'Yes', 'target:c9': 'No' } }),
      characters: new Map([['anna', { name: 'Anna', aliases: ['a'] }], ['ben', { name: 'Ben', aliases: [] }]]),
      variables: new Map([['mood', 'angry']]),
    });
    expect(doc.cards['mk-a']).toMatchObject({
      status: 'current',
      choices: {
        yes: { status: 'current', translation: 'Ja' },
        'target:c9': { status: 'new', source: 'No', translation: '' },
        old: { status: 'removed', translation: 'Alt' },
      },
    });
    expect(doc.characters).toEqual({ anna: { sourceName: 'Anna', translation: 'Anne', aliases: ['a'] }, ben: { sourceName: 'Ben', aliases: [], translation: '' } });
    expect(doc.variables).toEqual({ mood: { status: 'outdated', source: 'angry', translation: 'ruhig' } });
  });

  it('ignores what an entry object inherits', () => {
    const doc = buildTranslationDocument(existing({}), META, sources({ constructor: 'Text.' }));
    expect(doc.cards.constructor).toEqual({ status: 'new', source: 'Text.', translation: '' });
  });
});
