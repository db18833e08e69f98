import { describe, expect, it, vi } from 'vitest';
import type { FileRevision, SaveOutcome } from '../../bridge';
import { pathHandle } from '../../document-handle';
import { documentWindowReducer } from '../../document-state/reducer';
import { initialDocumentWindowState } from '../../document-state/state';
import { makeBoard, makeCard, makeColumn } from '../../document/testCards';
import { cardRawSource } from './cardSource';
import { initTranslations } from '../../i18n';
import { handleSourceUpdate, handleTranslationUpdate, type StoryTranslationFiles } from './cardUpdate';

initTranslations('en');

const E = {
  invalid: 'Invalid card update.',
  readOnly: 'This document is read-only.',
  included: 'Cards in included documents are read-only. Edit the original document to change this card.',
  missing: 'The source card no longer exists. Your draft has been kept.',
  conflict: 'This card changed elsewhere. Your draft has been kept. Copy your changes, reopen the current card, and merge them before saving.',
  save: 'Could not save the card. Your draft has been kept.',
  translationUnavailable: 'This translation is unavailable. Create or update its JSON in Settings → Story Translation, then reopen the editor.',
  translationEmpty: 'Enter translation text before saving. An empty translation would fall back to the original.',
  unavailable: 'This translation is unavailable. Create or update its JSON in Settings → Story Translation, then reopen the editor.',
};

const PATH = '/docs/novel.md';
const scene = makeCard({ id: 'scene', text: 'Rain on the quay\nShe waits', tags: ['story'], tint: 'red', linkId: 'mk-rain' });
const loose = makeCard({ id: 'loose', text: 'No link' });
const base = initialDocumentWindowState();
const state = {
  ...base,
  documentHandle: pathHandle(PATH),
  boards: [makeBoard('Plot', [makeColumn('Act', [scene, loose])])],
  settings: { ...base.settings, documentTranslation: { ...base.settings.documentTranslation, targetLanguages: ['de'] } },
};
const SOURCE = cardRawSource(scene, 'vn');

describe('cardRawSource', () => {
  it('is the text and tokens without the list marker or continuation indent', () => {
    expect(SOURCE).toBe('Rain on the quay\nShe waits\n::red ::id:mk-rain ::#story');
  });
});

describe('handleSourceUpdate', () => {
  const request = { requestId: 'r1', cardId: 'scene', documentPath: PATH, baseSource: SOURCE, source: 'Rain on the pier\n::#story', language: null };

  it.each([
    ['no request id', { ...request, requestId: undefined }, state, E.invalid],
    ['no text', { ...request, source: undefined }, { ...state, readOnly: true }, E.invalid],
    ['a read-only document', request, { ...state, readOnly: true }, E.readOnly],
    ['another document', { ...request, documentPath: '/docs/part.md' }, state, E.included],
    ['a card that is gone', { ...request, cardId: 'gone' }, state, E.missing],
    ['a card edited meanwhile', { ...request, baseSource: 'Rain on the quay' }, state, E.conflict],
  ])('refuses %s', (_what, r, s, message) => {
    expect(handleSourceUpdate(s, r)).toEqual({ answer: { requestId: r.requestId ?? '', ok: false, message }, action: null });
  });

  it('answers an unchanged text without an edit', () => {
    expect(handleSourceUpdate(state, { ...request, source: SOURCE })).toEqual({ answer: { requestId: 'r1', ok: true }, action: null });
  });

  it('replaces the card in place as one undoable edit, dropping the tokens the new source left out', () => {
    const { answer, action } = handleSourceUpdate(state, request);
    expect(answer).toEqual({ requestId: 'r1', ok: true });
    const next = documentWindowReducer(state, action!);
    const card = next.boards[0]!.columns[0]!.items[0]!;
    expect(card).toMatchObject({ id: 'scene', text: 'Rain on the pier', tags: ['story'], kind: 'card', groupId: null });
    expect(card.tint).toBeUndefined();
    expect(card.linkId).toBeUndefined();
    expect(next.boards[0]!.columns[0]!.items[1]).toBe(loose);
    expect(documentWindowReducer(next, { type: 'UNDO' }).boards[0]!.columns[0]!.items[0]).toEqual(scene);
  });
});

describe('handleTranslationUpdate', () => {
  const REVISION: FileRevision = { mtimeMs: 1, size: 10, hash: 'abc' };
  const stored = () => ({
    targetLanguage: 'de',
    updatedAt: '2024-01-01T00:00:00.000Z',
    cards: {
      'mk-rain': { status: 'current', translation: 'Regen am Kai', choices: { go: { status: 'current', translation: 'Gehen' }, gone: { status: 'removed', translation: 'x' } } },
      'mk-other': { status: 'current', translation: 'Anders' },
    },
  });
  const request = {
    requestId: 't1', cardId: 'scene', documentPath: PATH, language: 'de',
    baseSource: 'Regen am Kai', source: 'Regen an der Mole', baseOriginalSource: SOURCE,
    choices: [{ key: 'go', base: 'Gehen', text: 'Losgehen' }],
  };

  function files(options: { doc?: unknown; revision?: FileRevision | null; outcome?: SaveOutcome; folder?: string | null } = {}) {
    const writes: [string, FileRevision, string][] = [];
    const fake: StoryTranslationFiles = {
      folder: () => (options.folder === undefined ? '/docs/novel-translations' : options.folder),
      read: vi.fn(async () => ({ doc: options.doc ?? stored(), revision: options.revision === undefined ? REVISION : options.revision, path: '/docs/novel-translations/de.json' })),
      writeIfUnmodified: vi.fn(async (path: string, revision: FileRevision, content: string) => {
        writes.push([path, revision, content]);
        return options.outcome ?? { status: 'saved' as const, revision: REVISION };
      }),
    };
    return { fake, writes };
  }
  const save = (r: unknown, f = files(), s = state) =>
    handleTranslationUpdate(r, { current: () => s, files: f.fake, now: () => new Date('2025-03-04T05:06:07.000Z') });

  it.each([
    ['a read-only document', request, { ...state, readOnly: true }, undefined, E.readOnly],
    ['another document', { ...request, documentPath: '/docs/part.md' }, state, undefined, E.included],
    ['a language that is not a target', { ...request, language: 'fr' }, state, undefined, E.translationUnavailable],
    ['a card that is gone', { ...request, cardId: 'gone' }, state, undefined, E.missing],
    ['a card changed meanwhile', { ...request, baseOriginalSource: 'old' }, state, undefined, E.conflict],
    ['no texts', { ...request, source: 5 }, state, undefined, E.invalid],
    ['an empty text', { ...request, source: '  ' }, state, undefined, E.translationEmpty],
    ['captions that are not a list', { ...request, choices: { key: 'go' } }, state, undefined, E.invalid],
    ['a caption twice', { ...request, choices: [request.choices[0], request.choices[0]] }, state, undefined, E.invalid],
    ['an empty caption', { ...request, choices: [{ key: 'go', base: 'Gehen', text: ' ' }] }, state, undefined, E.translationEmpty],
    ['a card without link id', { ...request, cardId: 'loose', baseOriginalSource: 'No link' }, state, undefined, E.unavailable],
    ['no translation folder', request, state, files({ folder: null }), E.unavailable],
    ['a file without revision', request, state, files({ revision: null }), E.unavailable],
    ['a file of another language', request, state, files({ doc: { ...stored(), targetLanguage: 'fr' } }), E.unavailable],
    ['a removed entry', request, state, files({ doc: { ...stored(), cards: { 'mk-rain': { status: 'removed', translation: 'Regen am Kai' } } } }), E.unavailable],
    ['a translation edited meanwhile', { ...request, baseSource: 'Regen' }, state, undefined, E.conflict],
    ['a caption edited meanwhile', { ...request, choices: [{ key: 'go', base: 'Geh', text: 'Los' }] }, state, undefined, E.conflict],
    ['a removed caption', { ...request, choices: [{ key: 'gone', base: 'x', text: 'y' }] }, state, undefined, E.unavailable],
  ])('refuses %s without writing', async (_what, r, s, f, message) => {
    const used = f ?? files();
    expect(await save(r, used, s)).toEqual({ requestId: 't1', ok: false, message });
    expect(used.writes).toEqual([]);
  });

  it.each([
    ['a file changed before the write', { status: 'conflict', revision: REVISION } as SaveOutcome, E.conflict],
    ['a write that fails', { status: 'backupFailed', message: 'disk', revision: REVISION } as SaveOutcome, E.save],
  ])('answers %s', async (_what, outcome, message) => {
    const onWritten = vi.fn();
    const f = files({ outcome });
    expect(await handleTranslationUpdate(request, { current: () => state, files: f.fake, onWritten })).toEqual({ requestId: 't1', ok: false, message });
    expect(onWritten).not.toHaveBeenCalled();
  });

  it('writes the new text and the changed caption as two-space JSON with a final newline and the time', async () => {
    const f = files();
    const onWritten = vi.fn();
    const answer = await handleTranslationUpdate(request, { current: () => state, files: f.fake, now: () => new Date('2025-03-04T05:06:07.000Z'), onWritten });
    expect(answer).toEqual({ requestId: 't1', ok: true });
    const [[path, revision, content]] = f.writes as [[string, FileRevision, string]];
    expect(path).toBe('/docs/novel-translations/de.json');
    expect(revision).toBe(REVISION);
    expect(content.endsWith('}\n')).toBe(true);
    expect(content).toContain('\n  "targetLanguage": "de",\n');
    const written = JSON.parse(content);
    expect(written.updatedAt).toBe('2025-03-04T05:06:07.000Z');
    expect(written.cards['mk-rain']).toEqual({
      status: 'current', translation: 'Regen an der Mole',
      choices: { go: { status: 'current', translation: 'Losgehen' }, gone: { status: 'removed', translation: 'x' } },
    });
    expect(written.cards['mk-other']).toEqual(stored().cards['mk-other']);
    expect(onWritten).toHaveBeenCalledWith('de', written);
  });

  it('checks the document again after reading the file, and answers a thrown error as a failed save', async () => {
    let calls = 0;
    const f = files();
    const answer = await handleTranslationUpdate(request, { current: () => (++calls > 1 ? { ...state, readOnly: true } : state), files: f.fake });
    expect(answer.message).toBe(E.readOnly);
    expect(f.writes).toEqual([]);
    const broken = files();
    broken.fake.read = async () => {
      throw new Error('boom');
    };
    expect((await save(request, broken)).message).toBe(E.save);
  });
});
