import { describe, expect, it } from 'vitest';
import { DEFAULT_READ_VIEW_OPTIONS } from '../../document';
import { escapeHtml, exportAssetPath, exportCardBody, exportCardMeta, rewriteAssetEmbeds } from './cardExport';
import { markdownToPlainText } from './plainText';
import { exportIdPrefix, isSafeExportUrl, renderExportMarkdown } from './renderMarkdown';

const doc = '/home/w/My Novel.md';

describe('exportAssetPath', () => {
  it.each([
    { name: 'full path of a board asset', embed: 'img/a.png', mode: 'full', expected: '/home/w/assets/doc-my-novel/boards/board-act-one/img/a.png' },
    { name: 'full path of a document asset', embed: './cover.jpg', mode: 'full', expected: '/home/w/assets/doc-my-novel/cover.jpg' },
    { name: 'relative from the document folder', embed: 'img/a.png', mode: 'relative', expected: 'assets/doc-my-novel/boards/board-act-one/img/a.png' },
    { name: 'file name drops folders', embed: 'img/a.png', mode: 'filename', expected: 'a.png' },
    { name: 'file name drops a leading ./', embed: './cover.jpg', mode: 'filename', expected: 'cover.jpg' },
    { name: 'a climbing path falls back to its name', embed: '../../etc/passwd.png', mode: 'full', expected: 'passwd.png' },
  ] as const)('$name', ({ embed, mode, expected }) => {
    expect(exportAssetPath(doc, embed, 'Act One', mode)).toBe(expected);
  });
});

describe('rewriteAssetEmbeds', () => {
  it.each([
    { name: 'obsidian keeps the size', syntax: 'obsidian', text: '![[img/a.png|300x200]]', expected: '![[a.png|300x200]]' },
    { name: 'obsidian keeps a width alone', syntax: 'obsidian', text: '![[img/a.png|300]]', expected: '![[a.png|300]]' },
    { name: 'markdown image loses the size', syntax: 'markdown', text: '![[img/a.png|300x200]]', expected: '![a.png](a.png)' },
    { name: 'markdown PDF is a link', syntax: 'markdown', text: '![[doc.PDF]]', expected: '[doc.PDF](doc.PDF)' },
    { name: 'markdown audio is an image', syntax: 'markdown', text: '![[s/theme.mp3]]', expected: '![theme.mp3](theme.mp3)' },
    { name: 'html PDF is a link, not an image', syntax: 'html', text: '![[doc.pdf]]', expected: '<a href="doc.pdf">doc.pdf</a>' },
    {
      name: 'html image is centred with its size',
      syntax: 'html',
      text: '![[a".png|30x20]]',
      expected: '<div style="text-align: center;">\n  <img src="a&quot;.png" alt="a&quot;.png" style="width: 30px; height: 20px; display: block; margin: 0 auto;">\n</div>',
    },
    { name: 'other extensions stay', syntax: 'markdown', text: '![[notes.txt]]', expected: '![[notes.txt]]' },
  ] as const)('$name', ({ syntax, text, expected }) => {
    expect(rewriteAssetEmbeds(text, doc, 'Act One', syntax, 'filename')).toBe(expected);
  });
});

describe('exportCardBody', () => {
  const ctx = { documentPath: doc, boardName: 'B', assetSyntax: 'obsidian' as const, pathMode: 'filename' as const };
  it('collapses three blank lines to one and ends with one line feed', () => {
    expect(exportCardBody('a\n\n\n\nb  \n\n', DEFAULT_READ_VIEW_OPTIONS, ctx)).toBe('a\n\nb\n');
  });
  it('removes what the read options switch off', () => {
    const options = { ...DEFAULT_READ_VIEW_OPTIONS, pdfDisplay: 'off', mermaidDisplay: 'off', plotDisplay: 'off' } as const;
    expect(exportCardBody('x ![[a.pdf]]\n```mermaid\ng\n```\n```plot\ny=x\n```\n![[b.png]]', options, ctx)).toBe('x \n\n![[b.png]]\n');
    expect(exportCardBody('![[b.png]] y', { ...DEFAULT_READ_VIEW_OPTIONS, showImages: false }, ctx)).toBe('y\n');
  });
});

describe('exportCardMeta', () => {
  it('joins importance, date and tags, each only when shown', () => {
    const card = { important: 3, dueDate: '2026-01-02', tags: ['a', 'b'] };
    expect(exportCardMeta(card, DEFAULT_READ_VIEW_OPTIONS, 'YYYY/MM/DD')).toBe('_!!! · 2026/01/02 · #a #b_\n');
    expect(exportCardMeta(card, { ...DEFAULT_READ_VIEW_OPTIONS, showTags: false, showDates: false }, 'YYYY')).toBe('_!!!_\n');
    expect(exportCardMeta({ important: 0, dueDate: null, tags: [] }, DEFAULT_READ_VIEW_OPTIONS, 'YYYY')).toBeNull();
  });
});

describe('escapeHtml', () => {
  it.each([
    ['&', '&amp;'],
    ['<b>', '&lt;b&gt;'],
    ['"q"', '&quot;q&quot;'],
    ["it's", "it's"],
  ])('%s', (input, expected) => expect(escapeHtml(input)).toBe(expected));
});

describe('exportIdPrefix', () => {
  it.each([
    { id: 'card-1', index: 0, expected: 'mk-export-card-1-0-' },
    { id: 'a b/c', index: 2, expected: 'mk-export-a-b-c-2-' },
    { id: '--', index: 1, expected: 'mk-export-content-1-' },
    { id: 'ä', index: 3, expected: 'mk-export-content-3-' },
  ])('$id', ({ id, index, expected }) => expect(exportIdPrefix(id, index)).toBe(expected));
});

describe('renderExportMarkdown', () => {
  it.each([
    { name: 'javascript', url: 'javascript:alert(1)', safe: false },
    { name: 'javascript with a tab', url: 'java\tscript:alert(1)', safe: false },
    { name: 'data', url: 'data:text/html,x', safe: false },
    { name: 'file', url: 'file:///etc/passwd', safe: false },
    { name: 'protocol-relative', url: '//evil.example/x', safe: false },
    { name: 'https', url: 'https://example.com', safe: true },
    { name: 'mailto', url: 'mailto:a@example.com', safe: true },
    { name: 'relative', url: 'img/a.png', safe: true },
    { name: 'asset', url: 'asset://localhost/%2Fa.png', safe: true },
    { name: 'fragment', url: '#top', safe: true },
  ])('$name URLs are kept only when safe', ({ url, safe }) => expect(isSafeExportUrl(url)).toBe(safe));

  it('drops javascript: links and raw HTML, and prefixes ids', () => {
    const html = renderExportMarkdown('[x](javascript:alert(1)) <script>alert(1)</script> <img src=x onerror=alert(1)>\n\n## Head {#intro}', 'mk-export-c-0-');
    expect(html).not.toContain('javascript');
    expect(html).not.toContain('<script');
    expect(html).not.toContain('onerror');
    expect(html).toContain('id="mk-export-c-0-intro"');
  });

  it('hands footnote items to a collector and reads a single tilde as subscript, never strike-through', () => {
    const collected: string[][] = [];
    const html = renderExportMarkdown('a ~b~ c[^1]\n\n[^1]: note', 'mk-export-c-0-', (items) => collected.push(items));
    expect(html).not.toContain('data-footnotes');
    expect(html).toContain('<sub>b</sub>');
    expect(html).not.toContain('<del>');
    expect(collected[0]![0]).toContain('id="mk-export-c-0-fn-1"');
  });
});

describe('markdownToPlainText', () => {
  it.each([
    { name: 'image with url', md: '![alt](a.png)', expected: '[Image: alt] (a.png)' },
    { name: 'image without alt', md: '![](a.png)', expected: '[Image: a.png]' },
    { name: 'link equal to its text', md: '<https://x.io>', expected: 'https://x.io' },
    { name: 'ordered list from its start', md: '3. a\n4. b\n   more', expected: '3. a\n4. b\n  more' },
    { name: 'inline html loses tags', md: 'a <b>bold</b>', expected: 'a bold' },
    { name: 'rule', md: 'a\n\n---\n\nb', expected: 'a\n\n────────\n\nb' },
    { name: 'hard break', md: 'a  \nb', expected: 'a\nb' },
  ])('$name', ({ md, expected }) => expect(markdownToPlainText(md)).toBe(expected));
});
