import fc from 'fast-check';
import { describe, expect, it } from 'vitest';
import { linkDestination, rewriteMarkdownReferences } from './markdownReferences';

const OLD = '/books/saga/Novel.md';
const NEW = '/books/saga/Novel copy.md';
const documents = {
  '/books/saga/Novel.md': '/books/saga/Novel copy.md',
  '/books/saga/Chapter One.md': '/books/saga/Chapter One copy.md',
  '/books/saga/notes.md': '/books/saga/notes copy.md',
};
const rewrite = (text: string) => rewriteMarkdownReferences(text, OLD, NEW, documents);

describe('linkDestination', () => {
  it.each([
    ['[a](b.md)', false, { text: 'b.md', offset: 4 }],
    ['[a [nested] \\] x](  b.md "title")', false, { text: 'b.md', offset: 20 }],
    ['[a](<b c.md>)', false, { text: 'b c.md', offset: 5 }],
    ['[a](b(1).md)', false, { text: 'b(1).md', offset: 4 }],
    ['[a](b\\)c.md)', false, { text: 'b\\)c.md', offset: 4 }],
    ['[ref]: notes.md "t"', true, { text: 'notes.md', offset: 7 }],
    ['[a]()', false, null],
    ['[a] (b.md)', false, null],
    ['no bracket', false, null],
  ])('%s', (source, definition, expected) => expect(linkDestination(source, definition)).toEqual(expected));
});

describe('rewriteMarkdownReferences', () => {
  it.each([
    ['a percent-encoded link with an anchor', '[c](Chapter%20One.md#scene-2)', '[c](Chapter%20One%20copy.md#scene-2)'],
    ['a link with a title keeps the title', '[n](notes.md "Notes.md title")', '[n](notes%20copy.md "Notes.md title")'],
    ['an angle-bracketed destination is encoded inside the brackets', '[n](<notes.md>)', '[n](<notes%20copy.md>)'],
    ['a self link', '[me](Novel.md#top)', '[me](Novel%20copy.md#top)'],
    ['an image', '![i](notes.md)', '![i](notes%20copy.md)'],
    ['a definition', '[r]: notes.md\n\nsee [r]', '[r]: notes%20copy.md\n\nsee [r]'],
    ['a quoted include keeps its quotes and blanks', '::#include/"Chapter One.md"', '::#include/"Chapter One copy.md"'],
    ['typographic quotes', '::#include/\u201eChapter One.md\u201d', '::#include/\u201eChapter One copy.md\u201d'],
    ['an unquoted include whose new name has a blank is encoded', '::#include/notes.md', '::#include/notes%20copy.md'],
    ['an unquoted encoded include stays encoded', '::#include/Chapter%20One.md more', '::#include/Chapter%20One%20copy.md more'],
    ['an embed with an anchor', 'see {{notes.md#intro}}', 'see {{notes%20copy.md#intro}}'],
    ['an embed without an anchor is left', 'see {{notes.md}}', 'see {{notes.md}}'],
    ['a code span', 'see `[n](notes.md)`', 'see `[n](notes.md)`'],
    ['a fenced code block', '```\n[n](notes.md)\n::#include/notes.md\n```', '```\n[n](notes.md)\n::#include/notes.md\n```'],
    ['an HTML block', '<div>\n[n](notes.md)\n</div>', '<div>\n[n](notes.md)\n</div>'],
    ['a file: URL', '[n](file:notes.md)', '[n](file:notes.md)'],
    ['a web URL', '[n](https://example.com/notes.md)', '[n](https://example.com/notes.md)'],
    ['a document that did not move', '[o](other.md)', '[o](other.md)'],
    ['escaped parentheses in the path', '[n](notes\\(1\\).md)', '[n](notes\\(1\\).md)'],
  ])('%s', (_name, input, output) => expect(rewrite(input)).toBe(output));

  it('leaves the front matter alone and keeps every offset after it', () => {
    const text = '---\nnote: "[n](notes.md)"\n---\n\n# B\n\n## C\n\n- [n](notes.md)\n';
    expect(rewrite(text)).toBe('---\nnote: "[n](notes.md)"\n---\n\n# B\n\n## C\n\n- [n](notes%20copy.md)\n');
  });

  it('returns the text itself without a document map or a mention of .md', () => {
    const text = '[n](notes.md)';
    expect(rewriteMarkdownReferences(text, OLD, NEW, {})).toBe(text);
    expect(rewrite('[n](notes.mdx)')).toBe('[n](notes.mdx)');
  });

  it('changes no character outside the replaced paths, with surrogate pairs and CRLF', () => {
    const filler = fc.constantFrom('word ', '\r\n', '\n\n', '😀', '**bold** ', '`code` ', '# H\r\n', '- item\r\n', 'ß ');
    const link = fc.constantFrom('[n](notes.md)', '[c](Chapter%20One.md#x)', '::#include/"Chapter One.md"\n', '{{notes.md#a}}', '[o](other.md)');
    fc.assert(
      fc.property(fc.array(fc.oneof(filler, link), { maxLength: 30 }), (parts) => {
        const text = parts.join('');
        const out = rewrite(text);
        // Undo the known replacements: what is left must be the input, character for character.
        const back = out
          .replace(/notes%20copy\.md/g, 'notes.md')
          .replace(/Chapter%20One%20copy\.md/g, 'Chapter%20One.md')
          .replace(/Chapter One copy\.md/g, 'Chapter One.md');
        expect(back).toBe(text);
      }),
    );
  });
});
