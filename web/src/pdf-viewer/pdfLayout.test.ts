import { describe, expect, it } from 'vitest';
import { clampPage, isCompact, pageWidthFor, zoomIn, zoomOut, zoomPercent } from './pdfLayout';

describe('the PDF page width', () => {
  it.each([
    [0, 240], [272, 240], [400, 368], [1072, 1040], [4000, 1040],
  ])('a container of %d px draws pages %d px wide', (container, width) => expect(pageWidthFor(container)).toBe(width));

  it.each([[559, true], [560, false]])('at %d px the layout is compact: %s', (width, compact) => expect(isCompact(width)).toBe(compact));
});

describe('the PDF zoom', () => {
  it('stops at 0.5 after five steps down from 1, reading 50 %', () => {
    let zoom = 1;
    for (let i = 0; i < 5; i++) zoom = zoomOut(zoom);
    expect(zoom).toBe(0.5);
    expect(zoomOut(zoom)).toBe(0.5);
    expect(zoomPercent(zoom)).toBe(50);
  });

  it('stops at 3 on the way up', () => {
    let zoom = 1;
    for (let i = 0; i < 30; i++) zoom = zoomIn(zoom);
    expect(zoom).toBe(3);
    expect(zoomPercent(zoomOut(zoom))).toBe(290);
  });

  it.each([[0, 3, 1], [2, 3, 2], [9, 3, 3], [4, 0, 1]])('page %d of %d is shown as %d', (page, count, shown) =>
    expect(clampPage(page, count)).toBe(shown));
});
