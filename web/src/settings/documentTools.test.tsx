import { act, fireEvent, render, screen, within } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it } from 'vitest';
import { AppProvider } from '../document-state';
import { createHarness, openIn, type Harness } from '../test/documentHarness';
import { openSettings, SettingsHost } from '.';
import { checkOldFolderName } from './assetCleanup';
import { filterExportPrefix, nextInCycle, ASSET_SYNTAXES } from './exportOptions';
import { addTargetLanguage, withSourceLanguage } from './translationRows';
import { assignMissingLinkIds } from './translationIds';

const panel = () => screen.getByRole('tabpanel');
const DOCUMENT = '# Plot\n\n## Ideas\n\n* The keeper wakes ![[used.png]]\n* Second ::id:mk-kept\n\n## Archive\n';

describe('the rules of the document-tool rows', () => {
  it.each([
    { typed: 'a:b*', stored: 'ab' },
    { typed: 'my<draft>|?"', stored: 'mydraft' },
    { typed: 'back\\slash/and\u0007bell', stored: 'backslashandbell' },
    { typed: 'export_', stored: 'export_' },
  ])('the prefix "$typed" is stored as "$stored"', ({ typed, stored }) => {
    expect(filterExportPrefix(typed)).toBe(stored);
  });

  it('image syntax goes round its three values', () => {
    let value: (typeof ASSET_SYNTAXES)[number] = 'obsidian';
    const seen = [];
    for (let i = 0; i < 3; i++) seen.push((value = nextInCycle(ASSET_SYNTAXES, value)));
    expect(seen).toEqual(['markdown', 'html', 'obsidian']);
  });

  it.each([
    { typed: 'PT-BR', targets: ['fr', 'pt-br'] },
    { typed: ' de ', targets: ['fr', 'de'] },
    { typed: 'en', targets: ['fr'] },
    { typed: 'fr', targets: ['fr'] },
    { typed: 'english', targets: null },
    { typed: 'p', targets: null },
    { typed: 'pt_br', targets: null },
  ])('adding "$typed" as a target gives $targets', ({ typed, targets }) => {
    expect(addTargetLanguage({ sourceLanguage: 'en', targetLanguages: ['fr'], autoAssignLinkIds: false }, typed)).toEqual(targets);
  });

  it('a new source language leaves the targets', () => {
    const translation = { sourceLanguage: 'en', targetLanguages: ['de', 'fr'], autoAssignLinkIds: false };
    expect(withSourceLanguage(translation, 'DE')).toMatchObject({ sourceLanguage: 'de', targetLanguages: ['fr'] });
    expect(withSourceLanguage(translation, 'd')).toBeNull();
  });

  it.each([
    { typed: 'doc-old-name', check: 'ok' },
    { typed: '  ', check: 'empty' },
    { typed: '../elsewhere', check: 'notOneFolder' },
    { typed: 'a/b', check: 'notOneFolder' },
    { typed: 'a\\b', check: 'notOneFolder' },
    { typed: '..', check: 'notOneFolder' },
    { typed: '.', check: 'notOneFolder' },
  ])('the old folder "$typed" checks $check', ({ typed, check }) => {
    expect(checkOldFolderName(typed)).toBe(check);
  });
});

describe('the document-tool categories', () => {
  let h: Harness;
  beforeEach(async () => {
    h = createHarness();
    await openIn(h, DOCUMENT);
  });
  afterEach(() => h.dispose());

  const show = (section: Parameters<typeof openSettings>[0]) => {
    render(
      <AppProvider session={h.session}>
        <SettingsHost enabled />
      </AppProvider>,
    );
    act(() => openSettings(section));
  };

  const files = [
    { relativePath: 'Plot/old.png', absolutePath: '/d/doc-novel/Plot/old.png', size: 2048 },
    { relativePath: 'Plot/scan.pdf', absolutePath: '/d/doc-novel/Plot/scan.pdf', size: 1536000 },
  ];

  it('scans the active board with its references, confirms, and deletes what was listed', async () => {
    h.fake.answer('preview_unused_assets', () => ({ assetsDir: '/d/doc-novel', files, totalBytes: 1538048 }));
    h.fake.answer('delete_unused_assets', () => ({ deletedFiles: files, totalBytes: 1538048 }));
    show('assets');
    fireEvent.click(within(panel()).getByRole('button', { name: 'Clean active board' }));
    await act(() => h.settle());
    const scan = h.fake.callsTo('preview_unused_assets')[0] as Record<string, unknown>;
    expect(scan).toMatchObject({ scope: 'activeBoard', boardNames: ['Plot'] });
    expect((scan.referencedPaths as string[]).some((p) => p.endsWith('used.png'))).toBe(true);
    const confirm = screen.getByRole('alertdialog', { name: 'Delete Unused Media?' });
    expect(confirm).toHaveTextContent('2 unused media files in active board will be deleted (1.5 MB).');
    expect(confirm).toHaveTextContent('Plot/old.png 2 KBPlot/scan.pdf 1.5 MB');
    fireEvent.click(within(confirm).getByRole('button', { name: 'Delete' }));
    await act(() => h.settle());
    expect(h.fake.callsTo('delete_unused_assets')[0]).toMatchObject({ boardNames: ['Plot'], relativePaths: ['Plot/old.png', 'Plot/scan.pdf'] });
    expect(h.toasts).toContain('Deleted 2 unused media files.');
    expect(screen.queryByRole('alertdialog')).toBeNull();
    // The settings stay open beneath.
    expect(screen.getByRole('dialog', { name: 'Settings' })).toBeInTheDocument();
  });

  it.each([
    { error: 'asset-referenced: Plot/old.png is referenced by the project', toast: 'Nothing was deleted: a listed file is in use again. Scan again.', stays: false },
    { error: 'disk unplugged', toast: 'Could not delete unused media files.', stays: true },
  ])('a failed deletion ("$error") reports it', async ({ error, toast, stays }) => {
    h.fake.answer('preview_unused_assets', () => ({ assetsDir: '/d/doc-novel', files: files.slice(0, 1), totalBytes: 2048 }));
    h.fake.fail('delete_unused_assets', error);
    show('assets');
    fireEvent.click(within(panel()).getByRole('button', { name: 'Clean all boards' }));
    await act(() => h.settle());
    expect(screen.getByRole('alertdialog')).toHaveTextContent('1 unused media file in all boards will be deleted (2 KB).');
    fireEvent.click(within(screen.getByRole('alertdialog')).getByRole('button', { name: 'Delete' }));
    await act(() => h.settle());
    expect(h.toasts).toContain(toast);
    expect(screen.queryByRole('alertdialog') !== null).toBe(stays);
  });

  it('reports an empty or failed scan without asking', async () => {
    h.fake.answer('preview_unused_assets', () => ({ assetsDir: '/d/doc-novel', files: [], totalBytes: 0 }));
    show('assets');
    fireEvent.click(within(panel()).getByRole('button', { name: 'Clean active board' }));
    await act(() => h.settle());
    h.fake.fail('preview_unused_assets', 'no folder');
    fireEvent.click(within(panel()).getByRole('button', { name: 'Clean active board' }));
    await act(() => h.settle());
    expect(h.toasts).toEqual(['No unused media files found.', 'Could not scan unused media files.']);
    expect(screen.queryByRole('alertdialog')).toBeNull();
  });

  it('refuses an old folder that is not one name before asking the backend', async () => {
    show('assets');
    expect(panel()).toHaveTextContent('Current document asset folder: doc-');
    const field = within(panel()).getByRole('textbox', { name: 'Old document asset folder' });
    fireEvent.change(field, { target: { value: '../../etc' } });
    fireEvent.click(within(panel()).getByRole('button', { name: 'Rename folder' }));
    await act(() => h.settle());
    expect(h.fake.callsTo('rename_document_asset_folder')).toEqual([]);
    expect(h.toasts.at(-1)).toMatch(/one folder/);
    fireEvent.change(field, { target: { value: 'doc-old' } });
    fireEvent.click(within(panel()).getByRole('button', { name: 'Rename folder' }));
    await act(() => h.settle());
    expect(h.fake.callsTo('rename_document_asset_folder')).toEqual([expect.objectContaining({ oldFolderName: 'doc-old' })]);
  });

  it('export rows change the document at once, with the image syntax hint of its own', () => {
    show('export');
    const syntaxRow = within(panel()).getByRole('heading', { name: 'Image syntax' }).closest('section')!;
    expect(syntaxRow).toHaveTextContent('How images are written in exported Markdown.');
    fireEvent.click(within(syntaxRow).getByRole('button', { name: 'Image syntax: Obsidian' }));
    expect(h.session.getState().settings.exportAssetSyntax).toBe('markdown');
    fireEvent.click(within(panel()).getByRole('button', { name: 'Asset paths: Filename only' }));
    expect(h.session.getState().settings.exportPathMode).toBe('full');
    fireEvent.change(within(panel()).getByRole('textbox', { name: 'Export prefix' }), { target: { value: 'a:b*' } });
    expect(h.session.getState().settings.exportPrefix).toBe('ab');
    fireEvent.change(within(panel()).getByRole('combobox', { name: 'PDF template' }), { target: { value: 'manuscript' } });
    const size = within(panel()).getByRole('spinbutton', { name: 'Font size (pt)' });
    fireEvent.change(size, { target: { value: '11.3' } });
    fireEvent.blur(size);
    fireEvent.change(within(panel()).getByRole('combobox', { name: 'Footer: Right' }), { target: { value: 'date' } });
    expect(h.session.getState().settings.pdfExport).toMatchObject({ templateId: 'manuscript', fontSizePt: 11.5, footer: { right: 'date' } });
    fireEvent.change(size, { target: { value: '' } });
    fireEvent.blur(size);
    expect(h.session.getState().settings.pdfExport.fontSizePt).toBeNull();
    expect(h.session.getState().isDirty).toBe(true);
  });

  it('story translation rows keep the language-code rule and assign missing ids', () => {
    show('translation');
    const target = within(panel()).getByRole('textbox', { name: 'Target languages' });
    fireEvent.change(target, { target: { value: 'PT-BR' } });
    fireEvent.keyDown(target, { key: 'Enter' });
    fireEvent.change(target, { target: { value: 'Klingon!' } });
    fireEvent.click(within(panel()).getByRole('button', { name: 'Add' }));
    expect(panel()).toHaveTextContent('Enter a valid language code (e.g. de, fr, pt-br).');
    expect(h.session.getState().settings.documentTranslation.targetLanguages).toEqual(['pt-br']);
    fireEvent.click(within(panel()).getByRole('button', { name: 'Remove pt-br' }));
    expect(h.session.getState().settings.documentTranslation.targetLanguages).toEqual([]);

    fireEvent.click(within(panel()).getByRole('button', { name: 'Assign missing translation IDs' }));
    const cards = h.session.getState().boards[0]!.columns[0]!.items;
    expect(cards.map((c) => c.linkId)).toEqual([expect.stringMatching(/^mk-/), 'mk-kept']);
    expect(h.toasts.at(-1)).toBe('Assigned translation IDs to 1 card(s).');
    fireEvent.click(within(panel()).getByRole('button', { name: 'Assign missing translation IDs' }));
    expect(h.toasts.at(-1)).toBe('All cards already have translation IDs.');
  });

  it('assigning ids leaves boards that need none untouched', () => {
    const boards = h.session.getState().boards;
    const once = assignMissingLinkIds(boards);
    const twice = assignMissingLinkIds(once.boards);
    expect(twice.count).toBe(0);
    expect(twice.boards).toEqual(once.boards);
  });
});
