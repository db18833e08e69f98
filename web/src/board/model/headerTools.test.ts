import { describe, expect, it } from 'vitest';
import { inlineToolCount, titleRoom } from './headerTools';

describe('column header tools', () => {
  // Seven tools as a normal column has them: 19 px each, the read-mode one 24 px.
  const widths = [19, 19, 19, 24, 19, 19, 19];
  const room = (inner: number, title: number, toolWidths = widths) => ({ inner, title, titleGap: 4, toolGap: 2, toolWidths, actionsWidth: 21 });

  it.each([
    // 138 + 12 gaps = 150 px of tools beside a 60 px title: all fit in 270 px.
    { name: 'all tools fit in a normal column', inner: 270, title: 60, expected: 7 },
    { name: 'exactly enough room keeps every tool and no actions button', inner: 60 + 4 + 150, title: 60, expected: 7 },
    { name: 'one pixel short folds tools behind the actions button', inner: 60 + 4 + 149, title: 60, expected: 5 },
    // A narrow column: 126 px inside, the name keeps 68 px, the count and its gap 12 px.
    { name: 'a narrow column keeps the name start and one tool', inner: 126, title: 80, expected: 1 },
    { name: 'no room for any tool still leaves the actions button', inner: 80, title: 70, expected: 0 },
  ])('$name', ({ inner, title, expected }) => {
    expect(inlineToolCount(room(inner, title))).toBe(expected);
  });

  it('shows nothing to fold when there are no tools', () => {
    expect(inlineToolCount(room(10, 60, []))).toBe(0);
  });

  it.each([
    { name: 'a short name keeps only its own width', nameWidth: 30, countWidth: 8, expected: 30 + 6 + 8 },
    { name: 'a long name keeps its start', nameWidth: 200, countWidth: 8, expected: 68 + 6 + 8 },
    { name: 'no count takes no gap', nameWidth: 200, countWidth: 0, expected: 68 },
  ])('$name', ({ nameWidth, countWidth, expected }) => {
    expect(titleRoom(nameWidth, 68, countWidth, 6)).toBe(expected);
  });
});
