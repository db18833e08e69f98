import { describe, expect, it } from 'vitest';
import { diagramFileName, pdfPage, pngSize } from './exportSizes';

describe('diagram file names', () => {
  it.each([
    ['Plot: A/B?', 'svg', 'Plot- A-B-.svg'],
    ['', 'png', 'diagram.png'],
    ['   ', 'pdf', 'diagram.pdf'],
    ['...', 'svg', 'diagram.svg'],
    ['Flow chart. ', 'svg', 'Flow chart.svg'],
    ['tab\there|<x>*"', 'png', 'tab-here--x---.png'],
    ['x'.repeat(130), 'svg', `${'x'.repeat(120)}.svg`],
    [`${'y'.repeat(119)}.z`, 'svg', `${'y'.repeat(119)}.svg`],
  ] as const)('%j as %s', (title, format, name) => expect(diagramFileName(title, format)).toBe(name));
});

describe('PNG sizes', () => {
  it.each([
    [100, 50, 200, 100],
    [5000, 5000, 4000, 4000],
    [1, 20000, 1, 8192],
    [20000, 1, 8192, 1],
    [4096, 100, 8192, 200],
    [0.2, 0.2, 1, 1],
  ])('%d × %d gives %d × %d', (w, h, pw, ph) => {
    const size = pngSize(w, h);
    expect([size.width, size.height]).toEqual([pw, ph]);
    expect(size.width * size.height).toBeLessThanOrEqual(16_000_000);
  });

  it.each([[0, 10], [10, -1], [NaN, 5], [Infinity, 5]])('refuses %d × %d', (w, h) =>
    expect(() => pngSize(w, h)).toThrow('Invalid image dimensions.'));
});

describe('PDF pages', () => {
  it.each([
    [432, 332, 324, 249, 'landscape'],
    [300, 400, 225, 300, 'portrait'],
    [100, 100, 75, 75, 'portrait'],
    [40000, 1000, 14400, 360, 'landscape'],
  ] as const)('%d × %d gives %d × %d pt', (w, h, pw, ph, orientation) => {
    const page = pdfPage(w, h);
    expect(page.width).toBeCloseTo(pw, 6);
    expect(page.height).toBeCloseTo(ph, 6);
    expect(page.orientation).toBe(orientation);
  });
});
