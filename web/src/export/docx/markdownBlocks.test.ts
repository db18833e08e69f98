import { describe, expect, it } from 'vitest';
import type { DocxExportBlock, DocxExportRun } from '../../bridge';
import { ListIdAllocator } from './listIds';
import { cardMarkdownToDocxBlocks } from './markdownBlocks';

const resolveImagePath = (url: string) => (url.startsWith('/w/assets/') ? url : null);
const blocks = (markdown: string) => cardMarkdownToDocxBlocks(markdown, { listIds: new ListIdAllocator(), resolveImagePath });
const p = (...runs: DocxExportRun[]): DocxExportBlock => ({ type: 'paragraph', runs });

describe('card Markdown as Word blocks', () => {
  it.each<{ name: string; markdown: string; expected: DocxExportBlock[] }>([
    { name: 'a card heading sits two levels below board and column', markdown: '# Harbour', expected: [{ type: 'heading', level: 3, runs: [{ text: 'Harbour' }] }] },
    { name: 'deep headings stop at level 6', markdown: '#### Deep\n\n###### Deeper', expected: [{ type: 'heading', level: 6, runs: [{ text: 'Deep' }] }, { type: 'heading', level: 6, runs: [{ text: 'Deeper' }] }] },
    { name: 'a paragraph over two lines joins them with a space', markdown: 'Gulls over\ngrey water.', expected: [p({ text: 'Gulls over grey water.' })] },
    {
      name: 'formatting switches add up and only those on are sent',
      markdown: '**bold *both*** ~~gone~~ `x = 1` [site](https://example.org)',
      expected: [p({ text: 'bold ', bold: true }, { text: 'both', bold: true, italic: true }, { text: ' ' }, { text: 'gone', strike: true }, { text: ' ' }, { text: 'x = 1', code: true }, { text: ' ' }, { text: 'site', link: 'https://example.org' })],
    },
    { name: 'a single tilde is no strike-through', markdown: '~almost~', expected: [p({ text: '~almost~' })] },
    { name: 'a hard break is a space run', markdown: 'one  \ntwo', expected: [p({ text: 'one' }, { text: ' ' }, { text: 'two' })] },
    { name: 'a web image is a link run', markdown: 'See ![the map](HTTPS://example.org/m.png)', expected: [p({ text: 'See ' }, { text: 'the map', link: 'HTTPS://example.org/m.png' })] },
    { name: 'a web image without alt shows its address', markdown: '![](http://example.org/m.png)', expected: [p({ text: 'http://example.org/m.png', link: 'http://example.org/m.png' })] },
    { name: 'an image that resolves is a picture after its block, with no empty paragraph', markdown: '![Quay](/w/assets/quay.png)', expected: [{ type: 'image', path: '/w/assets/quay.png', alt: 'Quay' }] },
    { name: 'an image that does not resolve is its alt in brackets, italic', markdown: 'Look ![Quay](../secret.png) and ![](data:image/png;base64,AAAA)', expected: [p({ text: 'Look ' }, { text: '[Quay]', italic: true }, { text: ' and ' }, { text: '[data:image/png;base64,AAAA]', italic: true })] },
    {
      name: 'task items carry their box as a run of their own',
      markdown: '- [x] Done\n- [ ] Open\n- Plain',
      expected: [
        { type: 'listItem', ordered: false, level: 0, listId: 1, runs: [{ text: '☑ ' }, { text: 'Done' }] },
        { type: 'listItem', ordered: false, level: 0, listId: 1, runs: [{ text: '☐ ' }, { text: 'Open' }] },
        { type: 'listItem', ordered: false, level: 0, listId: 1, runs: [{ text: 'Plain' }] },
      ],
    },
    {
      name: 'two lists get their own ids; a nested numbered list shares its bullet list’s id',
      markdown: '- a\n  1. b\n     - c\n\ntext\n\n- d',
      expected: [
        { type: 'listItem', ordered: false, level: 0, listId: 1, runs: [{ text: 'a' }] },
        { type: 'listItem', ordered: true, level: 1, listId: 1, runs: [{ text: 'b' }] },
        { type: 'listItem', ordered: false, level: 2, listId: 1, runs: [{ text: 'c' }] },
        p({ text: 'text' }),
        { type: 'listItem', ordered: false, level: 0, listId: 2, runs: [{ text: 'd' }] },
      ],
    },
    {
      name: 'an item of two paragraphs is two entries, the box only on the first; other children stand alone',
      markdown: '- [x] first\n\n  second\n\n  ```\n  code\n  ```',
      expected: [
        { type: 'listItem', ordered: false, level: 0, listId: 1, runs: [{ text: '☑ ' }, { text: 'first' }] },
        { type: 'listItem', ordered: false, level: 0, listId: 1, runs: [{ text: 'second' }] },
        { type: 'code', text: 'code' },
      ],
    },
    { name: 'fenced and indented code keep their text', markdown: '```js\nlet a;\nlet b;\n```\n\n    plain', expected: [{ type: 'code', text: 'let a;\nlet b;' }, { type: 'code', text: 'plain' }] },
    {
      name: 'quote paragraphs become quotes, other blocks stay',
      markdown: '> Said **once**\n>\n> # Loud',
      expected: [{ type: 'quote', runs: [{ text: 'Said ' }, { text: 'once', bold: true }] }, { type: 'heading', level: 3, runs: [{ text: 'Loud' }] }],
    },
    {
      name: 'a table sends its header row first, pictures in cells dropped',
      markdown: '| Boat | Crew |\n| --- | --- |\n| Mary ![x](/w/assets/x.png) | 4 |\n| Ann | 2 |',
      expected: [
        {
          type: 'table',
          rows: [
            { header: true, cells: [[{ text: 'Boat' }], [{ text: 'Crew' }]] },
            { header: false, cells: [[{ text: 'Mary ' }], [{ text: '4' }]] },
            { header: false, cells: [[{ text: 'Ann' }], [{ text: '2' }]] },
          ],
        },
      ],
    },
    { name: 'mathematics is its TeX source in italics', markdown: 'Area $\\pi r^2$\n\n$$\nE = mc^2\n$$', expected: [p({ text: 'Area ' }, { text: '\\pi r^2', italic: true }), p({ text: 'E = mc^2', italic: true })] },
    {
      name: 'footnotes keep their label where they are referenced and defined',
      markdown: 'Told[^src].\n\n[^src]: By the keeper.',
      expected: [p({ text: 'Told' }, { text: '[src]' }, { text: '.' }), p({ text: '[src] ' }, { text: 'By the keeper.' })],
    },
    { name: 'breaks, raw HTML and definitions show nothing', markdown: '---\n\n<div>x</div>\n\n[a]: https://example.org', expected: [] },
    { name: 'a reference link takes its definition’s address', markdown: '[home][h]\n\n[h]: https://example.org/home', expected: [p({ text: 'home', link: 'https://example.org/home' })] },
  ])('$name', ({ markdown, expected }) => {
    expect(blocks(markdown)).toEqual(expected);
  });

  it('takes a heading offset of its own', () => {
    expect(cardMarkdownToDocxBlocks('# A', { headingOffset: 0, listIds: new ListIdAllocator() })).toEqual([{ type: 'heading', level: 1, runs: [{ text: 'A' }] }]);
  });

  it('counts lists across calls that share one allocator', () => {
    const listIds = new ListIdAllocator();
    cardMarkdownToDocxBlocks('- a\n\n---\n\n- b', { listIds });
    expect(cardMarkdownToDocxBlocks('1. c', { listIds })).toEqual([{ type: 'listItem', ordered: true, level: 0, listId: 3, runs: [{ text: 'c' }] }]);
  });
});
