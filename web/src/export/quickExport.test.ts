import { afterEach, beforeEach, describe, expect, it } from 'vitest';
import { initialDocumentWindowState } from '../document-state/state';
import { initTranslations, translate } from '../i18n';
import { installFakeBridge, type FakeBridge } from '../test/fakeBridge';
import { toastStore } from '../workspace/toasts';
import { buildBoardMarkdown, buildBoardPlainText } from './builders';
import { twoBoardFixture } from './builders/testFixture';
import { makeBoard, makeCard, makeColumn } from '../document/testCards';
import { boardExportText, exportColumnMarkdown, runQuickExport } from './quickExport';

let fake: FakeBridge;
beforeEach(() => {
  initTranslations('en');
  fake = installFakeBridge();
  fake.answer('write_text_export', () => null);
  toastStore.setState({ toasts: [] });
});
afterEach(() => fake.restore());

function setUp() {
  const f = twoBoardFixture();
  const state = { ...initialDocumentWindowState(), documentHandle: { kind: 'path' as const, path: f.documentPath }, settings: f.settings };
  state.readView = { ...state.readView, boardOptions: f.options };
  return { f, state, board: f.boards[0]! };
}

const lastToast = () => toastStore.getState().toasts.at(-1)?.text;

describe('quick export', () => {
  it.each([
    { mode: 'file-markdown', name: 'Story "One".md', filter: 'Markdown' },
    { mode: 'file-text', name: 'Story "One".txt', filter: 'Plain Text' },
  ] as const)('$mode saves what the builder gives under the board name', async ({ mode, name, filter }) => {
    const { f, state, board } = setUp();
    fake.answer('dialog.save', () => '/out/story.file');
    await runQuickExport(mode, state, board, translate);
    const [dialog] = fake.callsTo('dialog.save') as Array<{ defaultPath: string; filters: Array<{ name: string }> }>;
    expect(dialog!.defaultPath).toBe(name);
    expect(dialog!.filters[0]!.name).toBe(filter);
    const expected =
      mode === 'file-markdown'
        ? buildBoardMarkdown(board, { kind: 'board' }, f.options, f.settings.dateTimeFormat, f.documentPath, 'obsidian', 'filename', f.settings)
        : buildBoardPlainText(board, { kind: 'board' }, f.options, f.settings.dateTimeFormat, f.documentPath, 'filename', f.settings);
    expect(fake.callsTo('write_text_export')).toEqual([{ path: '/out/story.file', content: expected }]);
    expect(lastToast()).toBe('Exported to story.file');
  });

  it('says nothing when the dialog is cancelled and reports a failed write', async () => {
    const { state, board } = setUp();
    fake.answer('dialog.save', () => null);
    await runQuickExport('file-markdown', state, board, translate);
    expect(lastToast()).toBeUndefined();
    fake.answer('dialog.save', () => '/out/a.md');
    fake.fail('write_text_export', 'disk full');
    await runQuickExport('file-markdown', state, board, translate);
    expect(lastToast()).toBe('Export failed');
  });

  it('exports one column under "<board> - <column>.md"', async () => {
    const { state, board } = setUp();
    fake.answer('dialog.save', () => '/out/col.md');
    await exportColumnMarkdown(state, board, board.columns[0]!.id, translate);
    const [dialog] = fake.callsTo('dialog.save') as Array<{ defaultPath: string }>;
    expect(dialog!.defaultPath).toBe('Story "One" - Ideas.md');
    const [write] = fake.callsTo('write_text_export') as Array<{ content: string }>;
    expect(write!.content.startsWith('## Ideas\n')).toBe(true);
  });
});

describe('quick export in a story language', () => {
  it.each([
    { language: 'de', format: 'markdown' as const, expected: '# Tale\n## One\nHallo.\n' },
    { language: 'de', format: 'text' as const, expected: 'Tale\n\nOne\n\nHallo.\n' },
    { language: null, format: 'markdown' as const, expected: '# Tale\n## One\nHello.\n' },
  ])('$format with language $language', ({ language, format, expected }) => {
    const { state } = setUp();
    const board = makeBoard('Tale', [makeColumn('One', [makeCard({ id: 'c1', linkId: 'mk-l1', text: 'Hello.' })])]);
    const storyTranslation = { language, doc: { cards: { 'mk-l1': { status: 'current', translation: 'Hallo.' } } } };
    expect(boardExportText({ ...state, storyTranslation }, board, format)).toBe(expected);
  });
});
