// The direct path draws what the general pipeline draws, for every text it takes.
import { createElement } from 'react';
import { renderToStaticMarkup } from 'react-dom/server';
import Markdown from 'react-markdown';
import { describe, expect, it } from 'vitest';
import { normalizeUri, renderDirectMarkdown } from './directMarkdown';
import { cardMarkdownOptions } from './pipeline';

const general = (text: string, compact: boolean, sourceOffset?: (at: number) => number) =>
  renderToStaticMarkup(createElement(Markdown, { ...cardMarkdownOptions({ compact, renderId: 't', sourceOffset }), children: text }));

const direct = (text: string, compact: boolean, sourceOffset?: (at: number) => number) => {
  const body = renderDirectMarkdown(text, { compact, sourceOffset }, {}, 'mk-md-t-');
  return body === null ? null : renderToStaticMarkup(body);
};

const TEXTS = [
  'Scene 1: the tide turns\n  Mara counts gulls.\n  She **never** tells anyone why.',
  '# Scene {#s}\n\nShe said **no** and *left*. The ==key== was H~2~O, x^2^.\n\n- [x] draft\n- [ ] revise',
  'Term\n: what it means\n\nA [link](https://example.org "t") and `code` and ~~gone~~.',
  'Mark <mark>marked</mark> <u>word</u> and <b>raw</b>.\n\n<div>block</div>\n\n> quoted\n> text',
  '## Plan\n\n1. one\n2. two\n\nInline value {{ #^mk-abc.title }} and an image ![[cover.png|200]].',
  '3. three\n4. four\n\n- a\n\n- b\n\n  more\n- c',
  'line one  \nline two\\\n   three\n\n***\n\n```js extra\nlet a = 1;\n```\n\n    indented',
  '[bad](javascript:alert(1)) [file](file:///etc/passwd) [anchor](#plan) [web](https://x.org/a b) ![pic](https://x.org/é.png "T")',
  'www.example.com and mail@example.org and https://a.org/x.',
  // Only one kind of address, or addresses only where no text is (a link's target).
  'A [site](https://example.org/a) and <https://b.org>, then HTTP://bare.org/x).',
  'Write to mara@example.org, or to [her](mailto:m@x.org) at first.light@x.co.uk.',
  '[mail@example.org](https://x.org) then (www.x.org) and _https://y.org_',
  'Spelled a&#64;b.org and www&#46;x.org, or &amp; alone',
  '- [ ] \n- [x]\n  - nested\n\n> - quoted list\n>   text',
  '`a\nb` **bold *inner* _x_** __u__ `` ` ``',
  '<!-- comment -->\n\ntext <br> after\n\n&amp; &copy; &#35;',
  '| a | b | c |\n|:--|:-:|--:|\n| 1 | **2** |\n| x | y | z | w |\n\nafter',
  '| one |\n|---|',
  '',
  '| a | b |\n|---|---|\n| 1 | 2 |\n\nFootnote[^1].\n\n[^1]: the note',
  'Twice[^n] and again[^n], then[^Other Note] and[^missing].\n\n[^n]: first\n[^n]: ignored second\n[^other note]:\n    - a list\n\n    and a paragraph',
  'Nested[^a].\n\n[^a]: calls[^b] in turn\n[^b]: the last *one*',
  // Tables behind quote and list markers, without outer pipes, and with lone CR line endings.
  '> | a | b |\n> | - | - |\n> | 1 | 2 |\n\n- item\n\n  | a |\n  |:-:|\n  | 1 |',
  'a | b\r--- | ---\rc | d\r\rafter',
  'Pipes | without a delimiter row\n---\n\nWWW.EXAMPLE.COM and HTTPS://A.ORG/X and ~~struck~~ H~2~O',
  // Marks, definitions and heading ids spelled with character references or in upper case.
  '# Title &#123;#t}\n\nTerm\n&#58; defined\n\nA <MARK>loud</MARK> word',
];

const MATH = [
  'Math $e^{i\\pi} + 1 = 0$ and a <mark>marked</mark> <u>word</u>.\n\n> quoted\n> text',
  '$$\n\\int_0^1 x\\,dx\n$$\n\nand $a$ then $b$',
  '```math\na + b\n```',
  'Broken $\\frac{1$ and $\\unknowncommand$ stay readable',
  'It cost $5 and $6, or $$7$$.',
];

describe('card Markdown drawn directly', () => {
  it.each(TEXTS.flatMap((text) => [false, true].map((compact) => ({ text, compact }))))('%#: the same markup as the general pipeline', ({ text, compact }) => {
    expect(direct(text, compact)).toBe(general(text, compact));
    const offsets = (at: number) => at + 100;
    expect(direct(text, compact, offsets)).toBe(general(text, compact, offsets));
  });

  it.each(MATH.flatMap((text) => [false, true].map((compact) => ({ text, compact }))))('%#: mathematics typeset as the general pipeline does', ({ text, compact }) => {
    expect(direct(text, compact)).toBe(general(text, compact));
    // Drawn again from what was kept for the expression.
    expect(direct(text, compact)).toBe(general(text, compact));
  });

  it.each([
    { name: 'a link reference', text: '[x][y]\n\n[y]: https://example.org', offsets: false },
    { name: 'mathematics with source offsets', text: 'Math $x^2$ here', offsets: true },
  ])('leaves $name to the general pipeline', ({ text, offsets }) => {
    expect(direct(text, false, offsets ? (at) => at : undefined)).toBeNull();
  });


  it('encodes what a URL may not carry', () => {
    expect(normalizeUri('https://x.org/a b%20c/é?q=<1>')).toBe('https://x.org/a%20b%20c/%C3%A9?q=%3C1%3E');
  });
});
