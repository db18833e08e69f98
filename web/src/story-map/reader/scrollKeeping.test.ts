import { describe, expect, it } from 'vitest';
import { keptScrollTop, lineAnchor, readerScroll, shownPage } from './scrollKeeping';

describe('readerScroll', () => {
  const clicked = { id: 'b', top: 120 };
  it.each([
    ['the same passages stay where they are', ['a', 'b'], ['a', 'b'], clicked, 'b', { kind: 'stay' }],
    ['a clicked passage keeps its height', ['a', 'b', 'c'], ['b', 'c'], clicked, 'c', { kind: 'keep', id: 'b', top: 120 }],
    ['without it the focused passage comes into view', ['a', 'b'], ['c', 'd'], clicked, 'd', { kind: 'reveal', id: 'd' }],
    ['else the page starts at the top', ['a', 'b'], ['c', 'd'], null, 'x', { kind: 'top' }],
    ['the first drawing reveals the focus', null, ['a', 'b'], null, 'b', { kind: 'reveal', id: 'b' }],
  ] as const)('%s', (_name, previous, next, click, focus, expected) => {
    expect(readerScroll(previous, next, click, focus)).toEqual(expected);
  });
});

describe('shownPage', () => {
  const ids = Array.from({ length: 250 }, (_, i) => `c${i}`);
  it.each([
    ['no focus: the first page', null, null, 0],
    ['the page holding the focused card', 'c150', null, 1],
    ['a focus outside the sequence: the first page', 'zz', null, 0],
    ['a page turned for this sequence and focus', 'c150', { sequence: 'S', focus: 'c150', page: 2 }, 2],
    ['a page turned for another focus gives way', 'c5', { sequence: 'S', focus: 'c150', page: 2 }, 0],
    ['a page turned for another sequence gives way', 'c150', { sequence: 'T', focus: 'c150', page: 0 }, 1],
    ['a turned page past the end is the last page', null, { sequence: 'S', focus: null, page: 9 }, 2],
  ] as const)('%s', (_name, focus, turned, page) => {
    expect(shownPage(ids, 100, 'S', focus, turned)).toBe(page);
  });
});

describe('scroll anchors', () => {
  it('scrolls by how far the anchor moved, never above the top', () => {
    expect(keptScrollTop(400, 260, 100)).toBe(560);
    expect(keptScrollTop(400, 100, 260)).toBe(240);
    expect(keptScrollTop(50, 0, 300)).toBe(0);
  });

  it.each([
    ['one\ntwo three\nfour', 6, { start: 4, raw: 'two three' }],
    ['one\ntwo', 0, { start: 0, raw: 'one' }],
    ['one\n', 4, { start: 4, raw: '' }],
    ['single', 99, { start: 0, raw: 'single' }],
  ])('the line of %j at %i', (text, offset, expected) => {
    expect(lineAnchor(text, offset)).toEqual({ ...expected, text });
  });
});
