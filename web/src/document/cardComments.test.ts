import { describe, expect, it } from 'vitest';
import { findCardComments } from './cardComments';

const kinds = (text: string) => findCardComments(text).map((c) => `${c.kind}:${c.text}:${c.line}:${c.closed}`);

describe('findCardComments', () => {
  it.each([
    { name: 'line comment at the start', text: '// note', expected: ['line:note:1:true'] },
    { name: 'line comment after text', text: 'a\nb // note ', expected: ['line:note:2:true'] },
    { name: 'block comment over lines', text: 'x /* one\ntwo */ y\n// z', expected: ['block:one\ntwo:1:true', 'line:z:3:true'] },
    { name: 'unclosed block comment', text: 'a /* open', expected: ['block:open:1:false'] },
    { name: 'slashes glued to a word', text: 'and//or', expected: [] },
    { name: 'url', text: 'https://example.com/*x*/ and ftp://a//b', expected: [] },
    { name: 'escaped marker', text: 'a \\// b \\/* c', expected: [] },
    { name: 'markdown link', text: '[a // b](https://x.io/c)', expected: [] },
    { name: 'inline code', text: 'run `a // b` now', expected: [] },
    { name: 'double quotes', text: 'he said "a // b" then', expected: [] },
    { name: 'typographic quotes', text: '„a // b“ “c /* d” «e // f»', expected: [] },
    { name: 'escaped quote inside a phrase', text: '"a \\" // b" // c', expected: ['line:c:1:true'] },
    { name: 'single quotes after a blank', text: "it 'a // b' x", expected: [] },
    { name: 'dollar line', text: '  $ echo // hi\nnext // yes', expected: ['line:yes:2:true'] },
    { name: 'fenced code', text: '```\n// no\n```\n// yes', expected: ['line:yes:4:true'] },
  ])('$name', ({ text, expected }) => {
    expect(kinds(text)).toEqual(expected);
  });

  it('reports offsets that cut the comment out exactly', () => {
    const text = 'keep /* cut */ keep';
    const [comment] = findCardComments(text);
    expect(text.slice(comment!.start, comment!.end)).toBe('/* cut */');
  });
});
