import { describe, expect, it } from 'vitest';
import {
  buildBoardMarkdown,
  buildBoardPlainText,
  buildDocumentFountain,
  buildDocumentJson,
  buildDocumentMarkdown,
  buildDocumentPlainText,
  buildExportHtml,
  type MermaidRenderer,
} from '.';
import { twoBoardFixture } from './testFixture';

const fakeMermaid: MermaidRenderer = async (code) =>
  code.includes('-->') ? { ok: true, svg: '<svg xmlns="http://www.w3.org/2000/svg" width="10.4" height="20"><text>A & B</text></svg>', dimensions: { width: 10.4, height: 19.6 } } : { ok: false, error: 'Parse error <1>' };

describe('the export formats of one two-board document', () => {
  const f = twoBoardFixture();
  const { boards, options, settings, documentPath } = f;

  it('Markdown of the whole document', async () => {
    await expect(buildDocumentMarkdown(boards, options, settings.dateTimeFormat, documentPath, 'obsidian', 'filename', settings)).toMatchFileSnapshot('golden/document.md');
  });

  it('Markdown of one board with Markdown image syntax and relative paths', async () => {
    await expect(buildBoardMarkdown(boards[0]!, { kind: 'board' }, options, settings.dateTimeFormat, documentPath, 'markdown', 'relative', settings)).toMatchFileSnapshot('golden/board.md');
  });

  it('plain text of the whole document', async () => {
    await expect(buildDocumentPlainText(boards, options, settings.dateTimeFormat, documentPath, 'filename', settings)).toMatchFileSnapshot('golden/document.txt');
  });

  it('JSON of the whole document', async () => {
    await expect(buildDocumentJson(boards, settings)).toMatchFileSnapshot('golden/document.json');
  });

  it('Fountain of the whole document', async () => {
    await expect(buildDocumentFountain(boards, options, settings)).toMatchFileSnapshot('golden/document.fountain');
  });

  it.each(['page', 'boardEndnotes', 'documentEndnotes'] as const)('HTML with %s footnotes', async (footnoteMode) => {
    const html = await buildExportHtml(boards, options, settings.dateTimeFormat, documentPath, 'full', settings, {
      cssFileName: 'export_Novel.pdf.css',
      footnoteMode,
      title: 'export_Novel.pdf',
      exportDate: '2026-12-16',
      pdfOptions: { ...settings.pdfExport, titlePage: 'titleDate' },
      renderMermaid: fakeMermaid,
    });
    await expect(html).toMatchFileSnapshot(`golden/document-${footnoteMode}.html`);
  });
});

describe('the Markdown selection rules', () => {
  it('exports one column without the board heading, and leaves out a board of Fountain cards only', () => {
    const { boards, options, settings } = twoBoardFixture();
    const script = boards[0]!.columns[1]!;
    const column = buildBoardMarkdown(boards[0]!, { kind: 'column', columnId: boards[0]!.columns[0]!.id }, options, 'YYYY', null, 'obsidian', 'filename', settings);
    expect(column.startsWith('## Ideas\n')).toBe(true);
    const fountainOnly = { ...boards[0]!, columns: [script] };
    expect(buildBoardMarkdown(fountainOnly, { kind: 'board' }, options, 'YYYY', null, 'obsidian', 'filename', settings)).toBe(`# ${boards[0]!.name}\n`);
    expect(buildBoardPlainText(fountainOnly, { kind: 'board' }, options, 'YYYY', null, 'filename', settings)).toContain('We sail at dawn.');
  });

  it('converts quotes in names and texts when a quote style is chosen', () => {
    const { boards, options, settings } = twoBoardFixture();
    const out = buildBoardMarkdown(boards[0]!, { kind: 'board' }, options, 'YYYY', null, 'obsidian', 'filename', { ...settings, exportDoubleQuoteStyle: 'german' });
    expect(out.split('\n')[0]).toBe('# Story „One“');
  });
});

describe('the HTML page escapes what the document brings', () => {
  it('escapes the stylesheet name, image sources and names, and drops javascript: links', async () => {
    const { boards, options, settings } = twoBoardFixture();
    boards[0]!.columns[0]!.items[0]!.text = "![[img/Tom & Jerry's.png|10x20]] [t](javascript:alert(1)) <img src=x onerror=alert(1)>";
    const html = await buildExportHtml(boards.slice(0, 1), options, 'YYYY', null, 'filename', settings, { cssFileName: 'x"><script>.css', exportDate: '2026-01-01', renderMermaid: fakeMermaid });
    expect(html).toContain('<link rel="stylesheet" href="x&quot;&gt;&lt;script&gt;.css">');
    expect(html).not.toContain('<script');
    expect(html).not.toContain('javascript:');
    expect(html).not.toContain('onerror');
    expect(html).toContain(`<img src="Tom &amp; Jerry's.png" alt="Tom &amp; Jerry's.png" width="10" height="20">`);
  });
});
