import { describe, expect, it } from 'vitest';
import {
  pinReferencesToKeptFolder,
  rewriteBoardFolderReferences,
  rewriteDocumentFolderReferences,
  rewriteForBoardChange,
  shortenMediaReferences,
} from './referenceRewrites';

const board = (name: string, ...texts: string[]) => ({ name, columns: [{ items: texts.map((text) => ({ text })) }] });
const texts = (boards: ReturnType<typeof board>[]) => boards.map((b) => b.columns[0]!.items.map((c) => c.text));

describe('a card changing board', () => {
  it.each([
    { name: 'board-relative keeps naming the source file', from: 'A', to: 'B', text: '![[a.png]]', out: '![[./boards/board-a/a.png]]' },
    { name: 'back into its own folder', from: 'B', to: 'A', text: '![[./boards/board-a/a.png]]', out: '![[a.png]]' },
    { name: 'document-relative elsewhere stays', from: 'A', to: 'B', text: '![[./maps/m.png]]', out: '![[./maps/m.png]]' },
    { name: 'the target folder alone is not enough', from: 'A', to: 'B', text: '![[./boards/board-b/]]![[./boards/board-b/x.png]]', out: '![[./boards/board-b/]]![[x.png]]' },
    { name: 'same folder changes nothing', from: 'Act 1', to: 'act-1', text: '![[a.png]]', out: '![[a.png]]' },
    { name: 'size suffix and older form kept', from: 'A', to: 'B', text: '::s.mp3|2 ![[p.png|3x4]]', out: '::./boards/board-a/s.mp3|2 ![[./boards/board-a/p.png|3x4]]' },
    { name: 'fenced code untouched', from: 'A', to: 'B', text: '```\n![[a.png]]\n```', out: '```\n![[a.png]]\n```' },
  ])('$name', ({ from, to, text, out }) => {
    expect(rewriteForBoardChange(text, from, to).text).toBe(out);
  });

  it('A to B and back to A restores the text', () => {
    const there = rewriteForBoardChange('x ![[a.png]] y', 'A', 'B').text;
    expect(rewriteForBoardChange(there, 'B', 'A')).toEqual({ text: 'x ![[a.png]] y', changed: true });
  });

  it('pins a renamed board that keeps its folder', () => {
    const items = pinReferencesToKeptFolder([{ text: '![[p.png]]' }, { text: '![[./boards/board-new/q.png]]' }], 'Old', 'New');
    expect(items.map((c) => c.text)).toEqual(['![[./boards/board-old/p.png]]', '![[q.png]]']);
  });
});

describe('a board folder moved to its new name', () => {
  const doc = '/w/x.md';
  it('rewrites the renamed board and every other board', () => {
    const boards = [
      board('New', '![[photo.png]]', '![[./boards/board-old/photo.png]]', '![[assets/doc-x/boards/board-old/photo.png]]'),
      board('Other', '![[./boards/board-old/photo.png]]', '![[photo.png]]', '![[Old/a.png]]'),
    ];
    const result = rewriteBoardFolderReferences(boards, doc, 0, 'Old', 'New');
    expect(texts(result.boards)).toEqual([
      ['![[photo.png]]', '![[photo.png]]', '![[photo.png]]'],
      ['![[./boards/board-new/photo.png]]', '![[photo.png]]', '![[./boards/board-new/a.png]]'],
    ]);
    expect(result.changedCount).toBe(4);
    expect(result.boards[0]!.columns[0]!.items[0]).toBe(boards[0]!.columns[0]!.items[0]);
  });

  it.each([
    ['doc-x/boards/board-old/p.png', 'p.png'],
    ['assets/board-old/p.png', 'p.png'],
    ['board-old/p.png', 'p.png'],
    ['elsewhere/board-old-2/p.png', 'elsewhere/board-old-2/p.png'],
  ])('on the renamed board %s becomes %s', (ref, out) => {
    const result = rewriteBoardFolderReferences([board('New', `![[${ref}]]`)], doc, 0, 'Old', 'New');
    expect(texts(result.boards)[0]).toEqual([`![[${out}]]`]);
  });
});

describe('the document asset folder renamed', () => {
  it.each([
    { ref: 'assets/doc-old/boards/board-b/p.png', out: 'p.png' },
    { ref: 'assets/doc-old/root/p.png', out: './p.png' },
    { ref: 'doc-old/maps/p.png', out: './maps/p.png' },
    { ref: 'assets/board-b/p.png', out: 'p.png' },
    { ref: 'board-b/p.png', out: 'p.png' },
    { ref: 'p.png', out: 'p.png' },
    { ref: 'assets/doc-other/p.png', out: 'assets/doc-other/p.png' },
  ])('$ref', ({ ref, out }) => {
    const result = rewriteDocumentFolderReferences([board('B', `![[${ref}]]`)], 'doc-old');
    expect(texts(result.boards)[0]).toEqual([`![[${out}]]`]);
    expect(result.changedCount).toBe(ref === out ? 0 : 1);
  });
});

describe('shortening long references', () => {
  it.each([
    { ref: 'assets/doc-x/boards/board-b/p.png', out: 'p.png' },
    { ref: 'doc-x/boards/board-c/p.png', out: './boards/board-c/p.png' },
    { ref: 'assets/doc-x/root/p.png', out: './p.png' },
    { ref: 'doc-x/maps/p.png', out: './maps/p.png' },
    { ref: 'assets/board-b/p.png', out: 'p.png' },
    { ref: 'board-b/p.png', out: 'p.png' },
    { ref: 'maps/p.png', out: 'maps/p.png' },
  ])('$ref', ({ ref, out }) => {
    const result = shortenMediaReferences([board('B', `![[${ref}]]`)], '/w/x.md');
    expect(texts(result.boards)[0]).toEqual([`![[${out}]]`]);
  });
});
