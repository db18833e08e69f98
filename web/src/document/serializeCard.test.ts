import { describe, expect, it } from 'vitest';
import { parseCardText } from './cardText';
import { serializeCard } from './serializeCard';
import type { Card } from './model';
import { makeCard } from './testCards';

type BlockCase = { name: string; card: Partial<Card>; block: string };

describe('serializeCard', () => {
  it.each<BlockCase>([
    { name: 'text only', card: { text: 'Hello\n\nworld' }, block: '* Hello\n  \n  world' },
    { name: 'blank card', card: {}, block: '* ' },
    { name: 'tokens of a blank card go on its line', card: { tint: 'red' as const }, block: '* ::red' },
    {
      name: 'every token in order',
      card: {
        text: 'Scene',
        important: 2,
        dueDate: '2024-05-01',
        tint: 'blue' as const,
        blur: 'focus' as const,
        contentCollapsed: true as const,
        countView: false,
        play: true,
        comment: 'note "this"',
        lineComments: { 2: 'third', 0: 'first' },
        syntax: 'fountain' as const,
        linkId: 'mk-1',
        tags: ['a', 'b/c'],
      },
      block:
        '* Scene\n  ::!! ::2024-05-01 ::blue ::blur_focus ::collapse ::no_count_view ::play ' +
        '::vn/comment/"note \\"this\\"" ::vn/comment/line/1/"first" ::vn/comment/line/3/"third" ::fnt ::id:mk-1 ::#a ::#b/c',
    },
    { name: 'gap before the tokens', card: { text: 'Body', tint: 'red' as const, metadataGap: true as const }, block: '* Body\n  \n  ::red' },
    { name: 'empty comment writes nothing', card: { text: 'x', comment: '  ', lineComments: { 0: '' } }, block: '* x' },
    {
      name: 'unclosed block comment puts tokens first',
      card: { text: 'Idea /* unfinished\nthought', tint: 'red' as const },
      block: '* ::red\n  Idea /* unfinished\n  thought',
    },
    {
      name: 'unclosed code fence puts tokens first',
      card: { text: 'Code\n```\nlet x', important: 1 },
      block: '* ::!\n  Code\n  ```\n  let x',
    },
  ])('$name', ({ card, block }) => {
    expect(serializeCard(makeCard(card))).toBe(block);
  });

  it.each<BlockCase>([
    { name: 'group card', card: { text: '# Act', kind: 'group' as const, collapsed: true as const }, block: '* # Act ::group ::collapsed' },
    { name: 'empty group', card: { kind: 'group' as const, tint: 'red' as const }, block: '* ::group ::red' },
    {
      name: 'group with a comment on its first line',
      card: { text: '# Act // draft\nmore', kind: 'group' as const },
      block: '* ::group\n  # Act // draft\n  more',
    },
    {
      name: 'group text line that would read as a member',
      card: { text: '# Act\n  * point', kind: 'group' as const },
      block: '* # Act ::group\n    - point',
    },
  ])('$name', ({ card, block }) => {
    expect(serializeCard(makeCard(card), 'vn', '', true)).toBe(block);
  });

  it('indents a member by four blanks', () => {
    expect(serializeCard(makeCard({ text: 'one\ntwo', tags: ['t'] }), 'vn', '    ', false)).toBe(
      '    * one\n      two\n      ::#t',
    );
  });

  it('writes comments with the document namespace, or vn when it is not a valid name', () => {
    expect(serializeCard(makeCard({ text: 'x', comment: 'c' }), 'tale')).toBe('* x\n  ::tale/comment/"c"');
    expect(serializeCard(makeCard({ text: 'x', comment: 'c' }), '9bad')).toBe('* x\n  ::vn/comment/"c"');
  });

  it('escapes quote characters that could end a comment early', () => {
    const comment = 'He said “yes” and «non» „ja“';
    const block = serializeCard(makeCard({ text: 'x', comment }));
    expect(parseCardText(block.slice(2).replace(/\n {2}/g, '\n')).comment).toBe(comment);
  });

  it.each([
    { name: 'trailing tag', text: 'Loves #rust' },
    { name: 'trailing importance', text: 'Wow !' },
    { name: 'trailing date', text: 'Meeting 2024-05-01' },
    { name: 'tag on the first line', text: 'Title #draft\nBody' },
  ])('keeps a $name as text with a neutral guard token', ({ text }) => {
    const block = serializeCard(makeCard({ text }));
    expect(block.endsWith('\n  ::#')).toBe(true);
    expect(parseCardText(block.slice(2).replace(/\n {2}/g, '\n'))).toMatchObject({
      text,
      tags: [],
      important: 0,
      dueDate: null,
    });
  });

  it('adds no guard when the tokens already protect the text', () => {
    expect(serializeCard(makeCard({ text: 'Loves #rust', tint: 'red' }))).toBe('* Loves #rust\n  ::red');
  });
});
