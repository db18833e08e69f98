import * as csstree from 'css-tree';
import { describe, expect, it } from 'vitest';
import { pdfPageGeometry } from '../pdfOptions';
import { parseExportPage, purifyExportBodyHtml } from './exportPage';
import { pagedStylesheet, previewViewStylesheet } from './previewStyles';

describe('the export page in the preview', () => {
  it('takes body class, body and title, with the default title when none is given', () => {
    const page = parseExportPage('<!doctype html><html><head></head><body class="template-manuscript footnotes-page"><main>x</main></body></html>');
    expect(page).toEqual({ bodyClass: 'template-manuscript footnotes-page', bodyHtml: '<main>x</main>', title: 'VantreQuill:Tessmarch Export' });
    expect(parseExportPage('<body><p>y</p></body>').bodyClass).toBe('');
  });

  it('lets no script, handler or unsafe URL through', () => {
    const html = purifyExportBodyHtml(
      '<p onclick="x()">a<script>alert(1)</script></p><a href="javascript:alert(1)">j</a><a href="mailto:a@b.c">m</a>' +
        '<img src="asset://localhost/%2Fa.png" onerror="x()"><img src="data:text/html,x"><img src="data:image/svg+xml;charset=utf-8,%3Csvg%3E" class="export-mermaid-image">' +
        '<span style="position: fixed; top: 0">o</span><span style="height:0.8em">k</span><form><input></form>',
    );
    expect(html).not.toMatch(/script|onclick|onerror|javascript|data:text|position|<form/);
    expect(html).toContain('href="mailto:a@b.c"');
    expect(html).toContain('src="asset://localhost/%2Fa.png"');
    expect(html).toContain('src="data:image/svg+xml;charset=utf-8,%3Csvg%3E"');
    expect(html).toContain('style="height:0.8em"');
  });
});

describe('the preview stylesheets', () => {
  it.each(['window', 'surface'] as const)('the %s view prints one page per sheet and parses', (presentation) => {
    const css = previewViewStylesheet(pdfPageGeometry({ page_size: 'a4' }), presentation);
    expect(css).toContain('@page { size: 210mm 297mm; margin: 0; }');
    expect(css).toContain('height: calc(297mm - 1px) !important');
    expect(css).toContain('.pagedjs_page:last-of-type { break-after: auto; }');
    const errors: string[] = [];
    csstree.parse(css, { onParseError: (e) => errors.push(e.message) });
    csstree.parse(pagedStylesheet('.x { color: red; }'), { onParseError: (e) => errors.push(e.message) });
    expect(errors).toEqual([]);
  });
});
