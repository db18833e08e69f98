import { describe, expect, it } from 'vitest';
import type { DocxExportBlock } from '../../bridge';
import { createDefaultDocumentSettings, DEFAULT_READ_VIEW_OPTIONS, type Board } from '../../document';
import { createDefaultHeadingOutline } from '../../document/headingOutline';
import { buildDocxExportDocument, type DocxBuildInput } from './buildDocument';
import type { ImageBlock } from './inlineRuns';
import { board, card, column } from './testBoards';

const DOC = '/w/Novel.md';
const settings = createDefaultDocumentSettings();
const drawn: ImageBlock = { type: 'image', dataBase64: 'UE5H', widthPx: 120, heightPx: 80, alt: 'Mermaid diagram' };

function build(boards: Board[], extra: Partial<DocxBuildInput> = {}) {
  return buildDocxExportDocument({
    boards: boards.map((b) => ({ board: b, sourceDocumentPath: DOC })),
    options: DEFAULT_READ_VIEW_OPTIONS,
    documentPath: DOC,
    settings,
    drawMermaid: async (code) => (code.includes('broken') ? null : drawn),
    ...extra,
  });
}

const blocksOf = async (text: string, extra: Partial<DocxBuildInput> = {}) =>
  (await build([board('Plot', [column('Ideas', [card(text)])])], extra)).boards[0]?.columns[0]?.cards[0]?.blocks;

describe('the Word export record', () => {
  it('answers the defaults around the boards', async () => {
    const record = await build([board('Plot', [column('Ideas', [card('Hello')])])]);
    expect(record).toEqual({
      title: '',
      date: null,
      pageSize: 'a4',
      template: 'clean_pdf',
      boards: [{ name: 'Plot', columns: [{ name: 'Ideas', cards: [{ blocks: [{ type: 'paragraph', runs: [{ text: 'Hello' }] }] }] }] }],
    });
  });

  it('keeps the boards and columns the export rules keep', async () => {
    const kept = card('kept');
    const boards = [
      board('Left out', [column('A', [card('x')])], { exportIncluded: false }),
      board(
        'Plot',
        [
          column('Ideas', [kept]),
          column('Notes', [card('reference')]),
          column('Chosen', [card('chosen')]),
          column('Archive', [card('old')], { isArchive: true }),
          column('Empty', []),
        ],
        { refColumnName: ' notes ', exportColumns: { ' CHOSEN ': true, Ideas: true } },
      ),
    ];
    const record = await build(boards);
    expect(record.boards.map((b) => b.name)).toEqual(['Plot']);
    expect(record.boards[0]!.columns.map((c) => c.name)).toEqual(['Ideas', 'Chosen']);
  });

  it('keeps the cards whose syntax the Read View renders', async () => {
    const cards = [card('# Markdown'), card('INT. HOUSE - DAY\n\nShe waits.', { syntax: 'fountain' }), card('  raw *text*  \n', { syntax: 'raw' })];
    const full = await build([board('Plot', [column('Ideas', cards)])]);
    expect(full.boards[0]!.columns[0]!.cards.map((c) => c.blocks)).toEqual([
      [{ type: 'heading', level: 3, runs: [{ text: 'Markdown' }] }],
      [
        { type: 'paragraph', runs: [{ text: 'INT. HOUSE - DAY' }] },
        { type: 'paragraph', runs: [{ text: 'She waits.' }] },
      ],
      [{ type: 'code', text: 'raw *text*' }],
    ]);
    const rawOnly = await build([board('Plot', [column('Ideas', cards)])], { options: { ...DEFAULT_READ_VIEW_OPTIONS, renderMarkdown: false, renderFountain: false } });
    expect(rawOnly.boards[0]!.columns[0]!.cards.map((c) => c.blocks[0]!.type)).toEqual(['code']);
  });

  it('leaves out a card with nothing to show, and the column it leaves empty', async () => {
    const boards = [board('Plot', [column('Pictures', [card('![[map.png]]')]), column('Ideas', [card('words')])])];
    const record = await build(boards, { options: { ...DEFAULT_READ_VIEW_OPTIONS, showImages: false } });
    expect(record.boards[0]!.columns.map((c) => c.name)).toEqual(['Ideas']);
  });

  it('writes the metadata line the Read View shows', async () => {
    const marked = card('Body', { important: 2, dueDate: '2025-03-02', tags: ['#harbour', 'night/watch'] });
    const meta = async (options = DEFAULT_READ_VIEW_OPTIONS) => (await build([board('Plot', [column('Ideas', [marked])])], { options })).boards[0]!.columns[0]!.cards[0]!.meta;
    expect(await meta()).toBe('!! · 2025-03-02 · #harbour #night/watch');
    expect(await meta({ ...DEFAULT_READ_VIEW_OPTIONS, showTags: false, showImportance: false })).toBe('2025-03-02');
    expect(await meta({ ...DEFAULT_READ_VIEW_OPTIONS, showTags: false, showImportance: false, showDates: false })).toBeUndefined();
  });

  it.each<{ name: string; text: string; options?: Partial<typeof DEFAULT_READ_VIEW_OPTIONS>; expected: DocxExportBlock[] | undefined }>([
    { name: 'an embedded image is its asset file', text: '![[./maps/quay.png|300x200]]', expected: [{ type: 'image', path: '/w/assets/doc-novel/maps/quay.png', alt: 'quay.png', widthPx: 300, heightPx: 200 }] },
    { name: 'a board image lies in the board folder', text: '![[quay.png]]', expected: [{ type: 'image', path: '/w/assets/doc-novel/boards/board-plot/quay.png', alt: 'quay.png', widthPx: null, heightPx: null }] },
    { name: 'an embed climbing out of the asset folder goes without a path', text: '![[../../../etc/key.png]]', expected: [{ type: 'image', alt: 'key.png', widthPx: null, heightPx: null }] },
    { name: 'a Markdown image inside the asset folder is a picture', text: '![Quay](assets/doc-novel/quay.png)', expected: [{ type: 'image', path: '/w/assets/doc-novel/quay.png', alt: 'Quay' }] },
    { name: 'a Markdown image outside it is its alt text', text: '![Key](/home/me/.ssh/key.png)', expected: [{ type: 'paragraph', runs: [{ text: '[Key]', italic: true }] }] },
    { name: 'PDF and audio files are their names in italics', text: '![[docs/plan.pdf]]\n\n![[rain.mp3]]', expected: [{ type: 'paragraph', runs: [{ text: 'plan.pdf', italic: true }] }, { type: 'paragraph', runs: [{ text: 'rain.mp3', italic: true }] }] },
    { name: 'PDF and audio switched off are dropped', text: '![[docs/plan.pdf]]\n\n![[rain.mp3]]', options: { pdfDisplay: 'off', audioDisplay: 'off' }, expected: undefined },
    { name: 'a diagram is its picture', text: '```mermaid\ngraph TD; A-->B\n```', expected: [drawn] },
    { name: 'a diagram that cannot be drawn is its source', text: '```mermaid\nbroken\n```', expected: [{ type: 'code', text: 'broken' }] },
    { name: 'diagrams switched off are dropped', text: 'Before\n\n```mermaid\ngraph TD; A-->B\n```', options: { mermaidDisplay: 'off' }, expected: [{ type: 'paragraph', runs: [{ text: 'Before' }] }] },
    { name: 'a plot is its specification as code', text: '```plot\ny = x^2\n```', expected: [{ type: 'code', text: 'y = x^2' }] },
    { name: 'block anchors are left out', text: 'Kept words ^mkb-a1b2', expected: [{ type: 'paragraph', runs: [{ text: 'Kept words' }] }] },
    { name: 'Ren’Py, Python and ink fences are code', text: '```renpy\ne "Hi"\n```', expected: [{ type: 'code', text: 'e "Hi"' }] },
  ])('$name', async ({ text, options, expected }) => {
    expect(await blocksOf(text, { options: { ...DEFAULT_READ_VIEW_OPTIONS, ...options } })).toEqual(expected);
  });

  it('sends no paths for the images of an unsaved document', async () => {
    const record = await buildDocxExportDocument({
      boards: [{ board: board('Plot', [column('Ideas', [card('![[quay.png]]\n\n![Q](assets/doc-novel/q.png)')])]), sourceDocumentPath: '' }],
      options: DEFAULT_READ_VIEW_OPTIONS,
      documentPath: null,
      settings,
    });
    expect(record.boards[0]!.columns[0]!.cards[0]!.blocks).toEqual([
      { type: 'image', alt: 'quay.png', widthPx: null, heightPx: null },
      { type: 'paragraph', runs: [{ text: '[Q]', italic: true }] },
    ]);
  });

  it('reads an included board’s images against its own document', async () => {
    const record = await buildDocxExportDocument({
      boards: [{ board: board('Sea', [column('Ideas', [card('![[wave.png]]')])]), sourceDocumentPath: '/w/parts/Sea Part.md' }],
      options: DEFAULT_READ_VIEW_OPTIONS,
      documentPath: DOC,
      settings,
    });
    expect(record.boards[0]!.columns[0]!.cards[0]!.blocks[0]).toMatchObject({ path: '/w/parts/assets/doc-sea-part/boards/board-sea/wave.png' });
  });

  it('numbers every top-level list of the export run once', async () => {
    const record = await build([board('Plot', [column('Ideas', [card('- a\n- b'), card('1. c\n   - d')])])]);
    const items = record.boards[0]!.columns[0]!.cards.flatMap((c) => c.blocks).map((b) => (b.type === 'listItem' ? [b.listId, b.ordered, b.level] : null));
    expect(items).toEqual([[1, false, 0], [1, false, 0], [2, true, 0], [2, false, 1]]);
  });

  it('leaves out outline headings when the board omits them from exports', async () => {
    const outline = { ...createDefaultHeadingOutline(), enabled: true, exportMode: 'omit' as const };
    const record = await build([board('Plot', [column('Ideas', [card('# Act\nShe waits.\n\n```\n# kept in code\n```')])], { headingOutline: outline })]);
    expect(record.boards[0]!.columns[0]!.cards[0]!.blocks).toEqual([
      { type: 'paragraph', runs: [{ text: 'She waits.' }] },
      { type: 'code', text: '# kept in code' },
    ]);
  });

  it('expands card instances before converting', async () => {
    const source = card('Shared words.', { linkId: 'shared-1' });
    const record = await build([board('Plot', [column('Ideas', [card('![Shared](#shared-1)'), source])])]);
    expect(record.boards[0]!.columns[0]!.cards[0]!.blocks).toEqual([{ type: 'paragraph', runs: [{ text: 'Shared words.' }] }]);
  });

  it('converts quotes in names and texts to the export style', async () => {
    const english = { ...settings, exportDoubleQuoteStyle: 'english' as const };
    const record = await build([board('"Plot"', [column('Ideas', [card('She said "go".')])])], { settings: english });
    expect(record.boards[0]!.name).toBe('“Plot”');
    expect(record.boards[0]!.columns[0]!.cards[0]!.blocks).toEqual([{ type: 'paragraph', runs: [{ text: 'She said “go”.' }] }]);
  });
});
