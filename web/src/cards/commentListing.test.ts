import { describe, expect, it } from 'vitest';
import type { LineComments } from '../document';
import { listCardComments, type ListedComment } from './commentListing';

interface Case {
  name: string;
  text: string;
  lineComments: LineComments;
  listed: ListedComment[];
}

describe('the comments a card lists', () => {
  it.each<Case>([
    { name: 'none', text: 'Plain text with a https://example.com/path', lineComments: {}, listed: [] },
    {
      name: 'inline and line comments in line order',
      text: 'First // aside\nSecond\n/* a block\nover lines */ Third',
      lineComments: { 1: 'check the second line', 0: 'on the first' },
      listed: [
        { kind: 'inline', line: 1, text: 'aside', closed: true },
        { kind: 'line', line: 1, text: 'on the first', closed: true },
        { kind: 'line', line: 2, text: 'check the second line', closed: true },
        { kind: 'inline', line: 3, text: 'a block\nover lines', closed: true },
      ],
    },
    {
      name: 'an unclosed block comment and a comment-like text inside code',
      text: 'Use `// not a comment`\n/* still open',
      lineComments: {},
      listed: [{ kind: 'inline', line: 2, text: 'still open', closed: false }],
    },
    { name: 'only line comments, for lines past the text', text: 'One line', lineComments: { 4: 'later' }, listed: [{ kind: 'line', line: 5, text: 'later', closed: true }] },
  ])('$name', ({ text, lineComments, listed }) => {
    expect(listCardComments({ text, lineComments })).toEqual(listed);
  });
});
