import { beforeAll, describe, expect, it } from 'vitest';
import type { Board } from '../document';
import { initTranslations } from '../i18n';
import { analyzeImportText } from './analyzeImportText';
import { classifyClipboardContent, looksLikeMarkdown } from './clipboardImport';
import { htmlToMarkdown } from './htmlToMarkdown';
import { appendPendingImport, importFromClipboard, importFromFile } from './importFlow';

beforeAll(() => {
  initTranslations('en');
});

const fixtures = import.meta.glob<string>('./fixtures/*.html', { query: '?raw', import: 'default', eager: true });
const fixture = (name: string) => fixtures[`./fixtures/${name}`]!;

/** Board name, then each column with its card texts. */
function shape(boards: Board[]) {
  return boards.map((board) => ({ board: board.name, columns: board.columns.map((c) => [c.name, ...c.items.map((i) => i.text)]) }));
}

describe('what the clipboard offers', () => {
  it.each([
    { name: 'a heading', text: '## Tides', markdown: true },
    { name: 'a list item after blanks', text: 'notes\n   - nets', markdown: true },
    { name: 'an ordered item', text: '3) third', markdown: true },
    { name: 'a quote', text: '>quoted', markdown: true },
    { name: 'a fence', text: '```\ncode\n```', markdown: true },
    { name: 'a pipe table', text: '| a | b |\n| --- | :---: |', markdown: true },
    { name: 'bold inside a line', text: 'the **high** tide', markdown: true },
    { name: 'a link', text: 'see [the chart](https://e.org)', markdown: true },
    { name: 'front matter and a board', text: '---\ntitle: x\n---\n# Board', markdown: true },
    { name: 'plain sentences', text: 'The tide came in.\nThe boats followed - slowly.', markdown: false },
    { name: 'a hash tag', text: '#harbour notes', markdown: false },
    { name: 'a lone asterisk', text: '2 * 3 = 6', markdown: false },
  ])('$name looks like Markdown: $markdown', ({ text, markdown }) => {
    expect(looksLikeMarkdown(text)).toBe(markdown);
  });

  it.each([
    { name: 'Markdown-looking text wins over HTML', plain: '# Tides\r\n\r\n- nets', html: '<h1>Tides</h1>', content: '# Tides\n\n- nets', kind: 'markdown' },
    { name: 'rich text is converted', plain: 'Tides\nhigh', html: '<h1>Tides</h1><p><b>high</b></p>', content: '# Tides\n\n**high**', kind: 'richText' },
    { name: 'HTML without a text tag gives the plain text', plain: 'just words', html: '<span>just words</span>', content: 'just words', kind: 'plainText' },
    { name: 'plain text alone', plain: 'just words', html: null, content: 'just words', kind: 'plainText' },
  ])('$name', ({ plain, html, content, kind }) => {
    expect(classifyClipboardContent(plain, html)).toEqual({ content, kind });
  });

  it('offers nothing for blank content', () => {
    expect(classifyClipboardContent('  \n', '<div> </div>')).toBeNull();
    expect(classifyClipboardContent(null, null)).toBeNull();
  });
});

describe('rich text as Markdown', () => {
  it('converts a page as pandoc writes it, aligned table and tasks included', () => {
    expect(htmlToMarkdown(fixture('pandoc.html'))).toBe(
      '## Tide Tables\n\nThe *first* tide is **high**, the ~~second~~ third is low.\n\n- [x]  check the nets\n- [ ]  mend the sail\n\n' +
        '| Boat | Crew | Port |\n| :-- | --: | :-: |\n| Mary | 4 | North |\n\n```\nprint("ahoy")\n```',
    );
  });

  it('converts a page as LibreOffice writes it, its header cells in the first body', () => {
    const markdown = htmlToMarkdown(fixture('libreoffice.html'));
    expect(markdown.startsWith('# Market Day\n\nStalls open at **six**, close at *noon*.')).toBe(true);
    expect(markdown).toContain('| Item | Cost |\n| --- | --- |\n| Cod | 3 |');
    expect(markdown).not.toContain('Town');
  });

  it.each([
    { name: 'strike-through takes two tildes', html: '<p><s>a</s> <del>b</del> <strike>c</strike></p>', markdown: '~~a~~ ~~b~~ ~~c~~' },
    { name: 'scripts, forms and drawings go with their content', html: '<p>kept</p><script>alert(1)</script><form><input value="x"><button>go</button></form><svg><text>s</text></svg><style>p{}</style>', markdown: 'kept' },
    { name: 'a highlighted block keeps its language', html: '<div class="highlight highlight-source-js"><pre>let a = 1;</pre></div>', markdown: '```js\nlet a = 1;\n```' },
    { name: 'a table without a header row stays HTML', html: '<table><tr><td>a</td></tr></table>', markdown: '<table><tbody><tr><td>a</td></tr></tbody></table>' },
    { name: 'no-break spaces and wide list markers', html: '<ul><li>a&nbsp;b</li></ul>', markdown: '- a b' },
  ])('$name', ({ html, markdown }) => {
    expect(htmlToMarkdown(html)).toBe(markdown);
  });
});

describe('analysing a text for an import', () => {
  it('makes paragraphs of plain text one column of cards on a board named after the file', () => {
    const result = analyzeImportText('First thought.\n\n  \nSecond\nthought.\n\n\nThird.', { fileName: '/notes/ideas.txt' });
    expect(result.detectedFormat).toBe('plainText');
    expect(shape(result.boards)).toEqual([
      { board: 'ideas', columns: [['Imported', 'First thought.', 'Second\nthought.', 'Third.'], ['Archive']] },
    ]);
    expect(result.stats).toEqual({ boards: 1, columns: 2, cards: 3 });
    expect(result.boards[0]!.settings).toMatchObject({ archiveColumnName: 'Archive', doneColumnName: null, refColumnName: null });
    expect(result.boards[0]!.columns.every((c) => !c.isArchive)).toBe(true);
    expect(result.previewMarkdown).toContain('# ideas');
  });

  it('reads Markdown by its headings, lists and blocks', () => {
    const text = [
      'Loose paragraph.',
      '# Act One',
      '## *Morning* light',
      '### A scene',
      '- one\n- two\n\n  more of two',
      '5. fifth\n6. sixth',
      '> quoted',
      '## Archive',
      '- old',
    ].join('\n\n');
    const result = analyzeImportText(text, { fileName: 'draft.md' });
    expect(result.detectedFormat).toBe('markdown');
    expect(shape(result.boards)).toEqual([
      { board: 'draft', columns: [['Imported', 'Loose paragraph.'], ['Archive']] },
      {
        board: 'Act One',
        columns: [
          ['Morning light', 'A scene', 'one', 'two\n\nmore of two', 'fifth', 'sixth', '> quoted'],
          ['Archive (Imported)', 'old'],
          ['Archive'],
        ],
      },
    ]);
  });

  it('writes an ordered list inside a card back from 1', () => {
    const result = analyzeImportText('## Steps\n\n- outer\n\n  5. five\n  6. six', { fileName: 'x.md' });
    expect(result.boards[0]!.columns[0]!.items[0]!.text).toBe('outer\n\n1. five\n2. six');
  });

  it('keeps a file of its own format as it was', () => {
    const own = '---\nfile_open: false\n---\n\n# Saga\n\n## Drafts\n\n* First card\n  with more\n* Second\n';
    const result = analyzeImportText(own, { fileName: 'saga.md' });
    expect(result.detectedFormat).toBe('tessmarch');
    expect(shape(result.boards)).toEqual([{ board: 'Saga', columns: [['Drafts', 'First card\nwith more', 'Second'], ['Archive']] }]);
  });

  it.each([
    { name: 'a NUL byte', text: 'abc\0def', warning: 'The selected file does not look like readable UTF-8 text.' },
    { name: 'many control characters', text: 'ab\x01\x02cd'.repeat(10), warning: 'The selected file does not look like readable UTF-8 text.' },
    { name: 'a blank file', text: ' \r\n\t', warning: 'The selected file is empty.' },
    { name: 'nothing but a rule', text: '## Only a column', warning: 'No importable text blocks were found.' },
  ])('refuses $name', ({ text, warning }) => {
    const result = analyzeImportText(text, { fileName: 'f.txt' });
    expect(result.warnings).toEqual([warning]);
    if (warning !== 'No importable text blocks were found.') {
      expect(result.boards).toEqual([]);
      expect(result.previewMarkdown).toBe('');
    }
  });

  it('makes a column of each numbered section of a Word outline', () => {
    const markdown = [
      '# Field Report',
      'Written in spring.',
      '2\\.1 Method',
      'We counted gulls.',
      '- at dawn',
      '- at dusk',
      '2\\.2 Findings.',
      'More gulls than last year.',
    ].join('\n\n');
    const result = analyzeImportText(markdown, { fileName: 'report.docx', sourceFormat: 'docx' });
    expect(result.detectedFormat).toBe('docx');
    expect(shape(result.boards)).toEqual([
      {
        board: 'Field Report',
        columns: [
          ['Imported', 'Written in spring.'],
          ['2.1 Method', 'We counted gulls.', 'at dawn', 'at dusk'],
          ['2.2 Findings.', 'More gulls than last year.'],
          ['Archive'],
        ],
      },
    ]);
  });

  it('reads a Word file without sections by its headings and lists', () => {
    const result = analyzeImportText('# Book\n\n## Chapter\n\nText.', { fileName: 'book.docx', sourceFormat: 'docx' });
    expect(result.detectedFormat).toBe('markdown');
    expect(shape(result.boards)).toEqual([{ board: 'Book', columns: [['Chapter', 'Text.'], ['Archive']] }]);
  });
});

describe('the import flow', () => {
  it('joins the Word reader warnings before the analysis and keeps the format', async () => {
    const outcome = await importFromFile(async () => ({
      kind: 'docx', path: '/w/a.docx', filename: 'a.docx', markdown: '## Notes\n\nText', warnings: ['backend warning'],
    }));
    expect(outcome).toMatchObject({ kind: 'pending', pending: { fileName: 'a.docx', analysis: { detectedFormat: 'docx', warnings: ['backend warning'] } } });
  });

  it.each([
    { name: 'a cancelled pick', pick: async () => null, outcome: { kind: 'cancelled' } },
    { name: 'a failed read', pick: async () => Promise.reject('DOCX parse failed: x'), outcome: { kind: 'message', text: 'Import file could not be read as text.' } },
    { name: 'an empty file', pick: async () => ({ kind: 'text' as const, path: '/a', filename: 'a', content: '' }), outcome: { kind: 'message', text: 'The selected file is empty.' } },
  ])('answers $name', async ({ pick, outcome }) => {
    expect(await importFromFile(pick)).toEqual(outcome);
  });

  it('imports the clipboard under its own name and says so when it has nothing', async () => {
    const outcome = await importFromClipboard(async () => ({ content: 'one\n\ntwo', kind: 'plainText' }));
    if (outcome.kind !== 'pending') throw new Error('no pending import');
    expect(outcome.pending.analysis.boards[0]!.name).toBe('Clipboard');
    expect(appendPendingImport(outcome.pending).message).toBe('Imported 1 board(s), 2 column(s), and 2 card(s) from Clipboard.');
    expect(appendPendingImport(outcome.pending).action).toEqual({ type: 'APPEND_IMPORTED_BOARDS', boards: outcome.pending.analysis.boards });

    expect(await importFromClipboard(async () => null)).toEqual({ kind: 'message', text: 'The clipboard does not contain importable text.' });
    expect(await importFromClipboard(async () => Promise.reject(new Error('x')))).toEqual({ kind: 'message', text: 'Clipboard content could not be read.' });
  });
});
