import { afterEach, beforeEach, describe, expect, it } from 'vitest';
import { createHarness, openIn, PATH, type Harness } from '../test/documentHarness';
import { copyCardsToClipboard } from '../workspace-commands/cardClipboard';
import { buildAssetReferenceInputs, formatAssetSize, renameDocumentAssetFolder } from '.';

describe('size labels', () => {
  it.each([
    { bytes: 0, en: '0 B', de: '0 B' },
    { bytes: -5, en: '0 B', de: '0 B' },
    { bytes: Number.NaN, en: '0 B', de: '0 B' },
    { bytes: 1023, en: '1,023 B', de: '1.023 B' },
    { bytes: 1024, en: '1 KB', de: '1 KB' },
    { bytes: 1536, en: '1.5 KB', de: '1,5 KB' },
    { bytes: 1024 * 1024 * 1.26, en: '1.3 MB', de: '1,3 MB' },
    { bytes: 3 * 1024 ** 3, en: '3 GB', de: '3 GB' },
    { bytes: 2048 * 1024 ** 3, en: '2,048 GB', de: '2.048 GB' },
  ])('$bytes bytes', ({ bytes, en, de }) => {
    expect(formatAssetSize(bytes, 'en')).toBe(en);
    expect(formatAssetSize(bytes, 'de')).toBe(de);
  });
});

const DOC = `---
file_open: false
language: en
auto_save: false
---

# Plot

## Ideas

* ![[keep.png]]
* ![[gone.png]]
* ![[old/x.png]] and ![[assets/doc-old/boards/board-plot/y.png]] and ![[doc-old/root/z.pdf]]

## Archive

# Second

## B

* plain

## Archive
`;

describe('the document and its media', () => {
  let h: Harness;
  beforeEach(async () => {
    h = createHarness();
    await openIn(h, DOC);
  });
  afterEach(() => h.dispose());

  it('counts as used what the cards, the history and the card clipboard name', () => {
    const state = () => h.session.getState();
    const card = (i: number) => state().boards[0]!.columns[0]!.items[i]!;
    h.dispatch({ type: 'EDIT_ITEM', boardIndex: 0, columnIndex: 0, itemIndex: 0, item: { text: '![[edited.png]]' } });
    h.dispatch({ type: 'EDIT_ITEM', boardIndex: 0, columnIndex: 0, itemIndex: 1, item: { tags: ['vn/sfx/sound.ogg'] } });
    h.dispatch({ type: 'DELETE_ITEM', boardIndex: 0, columnIndex: 0, itemIndex: 1 });
    copyCardsToClipboard([{ ...card(0), text: 'from the clipboard ![[clip.webp]]', tags: ['voice.mp3'] }]);
    const inputs = buildAssetReferenceInputs(PATH, state());
    expect(inputs.referencedPaths).toEqual([
      'doc-novel/boards/board-plot/assets/doc-old/boards/board-plot/y.png',
      'doc-novel/boards/board-plot/doc-old/root/z.pdf',
      'doc-novel/boards/board-plot/edited.png',
      'doc-novel/boards/board-plot/gone.png',
      'doc-novel/boards/board-plot/keep.png',
      'doc-novel/boards/board-plot/old/x.png',
      'doc-novel/boards/board-plot/sound.ogg',
    ]);
    const [documentText, historyText, clipboardText] = inputs.referenceTexts;
    expect(documentText).toContain('![[edited.png]]');
    expect(documentText).not.toContain('gone.png');
    // Only the card the history alone holds, in each of its versions; the edited card is still
    // in the document.
    expect(historyText).toBe('![[gone.png]]\n![[gone.png]]\nvn/sfx/sound.ogg');
    expect(clipboardText).toBe('from the clipboard ![[clip.webp]]\nvoice.mp3');
  });

  it('reads a clipboard that is not cards as plain text, and sends no clipboard text without one', () => {
    expect(buildAssetReferenceInputs(PATH, h.session.getState()).referenceTexts).toHaveLength(2);
    localStorage.setItem('kanban_copied_card', '{broken ![[kept.png]]');
    expect(buildAssetReferenceInputs(PATH, h.session.getState()).referenceTexts[2]).toBe('{broken ![[kept.png]]');
  });

  it('renames the old document asset folder, rewrites the references that name it and saves at once', async () => {
    h.fake.answer('rename_document_asset_folder', () => ({ oldPath: '/docs/assets/doc-old', newPath: '/docs/assets/doc-novel' }));
    expect(await renameDocumentAssetFolder(h.session, '  doc-old. ')).toBe(true);
    expect(h.fake.callsTo('rename_document_asset_folder')).toEqual([
      { handle: h.session.getState().documentHandle, oldFolderName: 'doc-old.' },
    ]);
    expect(h.session.getState().boards[0]!.columns[0]!.items[2]!.text).toBe(
      '![[old/x.png]] and ![[y.png]] and ![[./z.pdf]]',
    );
    expect(h.toasts).toContain('Renamed doc-old to doc-novel and rewrote 1 card reference.');
    await h.settle();
    expect(h.modelWrites()).toHaveLength(1);
    expect(h.modelWrites()[0]!.content).toContain('![[./z.pdf]]');
    h.session.dispatch({ type: 'UNDO' });
    expect(h.session.getState().boards[0]!.columns[0]!.items[2]!.text).toContain('assets/doc-old/');
  });

  it.each([
    { what: 'an empty field', typed: '   ', toast: 'Enter the old document asset folder name first.', calls: 0 },
    { what: 'a refused rename', typed: 'doc-novel', toast: 'Could not rename the document asset folder.', calls: 1 },
  ])('$what changes nothing and says so', async ({ typed, toast, calls }) => {
    h.fake.fail('rename_document_asset_folder', 'Old asset folder already matches the current document name');
    const before = h.session.getState().boards;
    expect(await renameDocumentAssetFolder(h.session, typed)).toBe(false);
    expect(h.toasts).toEqual([toast]);
    expect(h.fake.callsTo('rename_document_asset_folder')).toHaveLength(calls);
    expect(h.session.getState().boards).toBe(before);
    expect(h.modelWrites()).toEqual([]);
  });
});
