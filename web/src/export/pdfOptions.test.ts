import { describe, expect, it } from 'vitest';
import { imageCapMm, normalizePdfExportOptions, pdfPageGeometry, printTemplate, writePdfExportOptions } from './pdfOptions';

describe('normalizePdfExportOptions', () => {
  it.each([
    { name: 'page number 0 gives 1', raw: { start_page_number: 0 }, key: 'startPageNumber', expected: 1 },
    { name: 'numeric text 12.6 gives 13', raw: { start_page_number: '12.6' }, key: 'startPageNumber', expected: 13 },
    { name: 'page number 120000 gives 9999', raw: { start_page_number: 120000 }, key: 'startPageNumber', expected: 9999 },
    { name: 'font 30 gives 24', raw: { font_size_pt: 30 }, key: 'fontSizePt', expected: 24 },
    { name: 'font 9.94 gives 9.9', raw: { font_size_pt: 9.94 }, key: 'fontSizePt', expected: 9.9 },
    { name: 'font as text', raw: { font_size_pt: '11.25' }, key: 'fontSizePt', expected: 11.3 },
    { name: 'line height 0.5 gives 1', raw: { line_height: 0.5 }, key: 'lineHeight', expected: 1 },
    { name: 'null line height stays null', raw: { line_height: null }, key: 'lineHeight', expected: null },
    { name: 'non-number font gives the default', raw: { font_size_pt: 'big' }, key: 'fontSizePt', expected: null },
    { name: 'unknown template falls back', raw: { template_id: 'fancy' }, key: 'templateId', expected: 'clean_pdf' },
    { name: 'text boolean refused', raw: { first_page_header_footer: 'false' }, key: 'firstPageHeaderFooter', expected: true },
    { name: 'camelCase read before snake_case', raw: { pageSize: 'letter', page_size: 'a4' }, key: 'pageSize', expected: 'letter' },
  ])('$name', ({ raw, key, expected }) => {
    expect(normalizePdfExportOptions(raw)[key as keyof ReturnType<typeof normalizePdfExportOptions>]).toEqual(expected);
  });

  it('reads header and footer slot by slot', () => {
    const o = normalizePdfExportOptions({ header: { left: 'boardTitle', center: 'bogus' }, footer: 'none' });
    expect(o.header).toEqual({ left: 'boardTitle', center: 'none', right: 'date' });
    expect(o.footer).toEqual({ left: 'none', center: 'pageNumber', right: 'none' });
  });

  it('treats a value that is no object as empty', () => {
    expect(normalizePdfExportOptions([1, 2]).templateId).toBe('clean_pdf');
  });

  it('writes snake_case keys that read back to the same options', () => {
    const options = normalizePdfExportOptions({ templateId: 'manuscript', pageSize: 'letter', fontSizePt: 11.5, footer: { right: 'date' } });
    const written = writePdfExportOptions(options);
    expect(Object.keys(written).slice(0, 5)).toEqual(['template_id', 'page_size', 'margin_preset', 'start_page_number', 'footnote_mode']);
    expect(normalizePdfExportOptions(written)).toEqual(options);
  });
});

describe('pdfPageGeometry', () => {
  it.each([
    { name: 'Letter with wide margins', raw: { page_size: 'letter', margin_preset: 'wide' }, width: 215.9, height: 279.4, css: 'Letter', cap: 207.4 },
    { name: 'A4 with compact margins', raw: { page_size: 'a4', margin_preset: 'compact' }, width: 210, height: 297, css: 'A4', cap: 249 },
  ])('$name', ({ raw, width, height, css, cap }) => {
    const g = pdfPageGeometry(raw);
    expect([g.pageWidthMm, g.pageHeightMm, g.pageCssName]).toEqual([width, height, css]);
    expect(imageCapMm(g)).toBe(cap);
  });
});

describe('printTemplate', () => {
  it('falls back to Clean PDF for an id outside the four', () => {
    expect(printTemplate('manuscript').bodyClass).toBe('template-manuscript');
    expect(printTemplate('__proto__').bodyClass).toBe('template-clean-pdf');
  });
});
