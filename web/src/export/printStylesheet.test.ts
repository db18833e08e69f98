import * as csstree from 'css-tree';
import { describe, expect, it } from 'vitest';
import { buildPrintStylesheet } from './pdfOptions';

function parseErrors(css: string): string[] {
  const errors: string[] = [];
  csstree.parse(css, { onParseError: (error) => errors.push(error.message) });
  return errors;
}

describe('buildPrintStylesheet', () => {
  it.each([
    { name: 'defaults', options: {} },
    { name: 'manuscript with a title page', options: { template_id: 'manuscript', title_page: 'titleDate', first_page_header_footer: false } },
    { name: 'dossier with overrides', options: { template_id: 'research_dossier', font_family: 'noto_sans', font_size_pt: 10, line_height: 1.4, card_separator: 'space', metadata_density: 'hidden', image_scaling: 'fitPage' } },
    { name: 'handoff on Letter', options: { template_id: 'publisher_handoff', page_size: 'letter', margin_preset: 'wide', column_break_mode: 'newPage', board_break_mode: 'continuous', image_scaling: 'fitWidth', page_number_style: 'xOfY' } },
  ])('$name parses without errors', ({ options }) => {
    expect(parseErrors(buildPrintStylesheet(options, '2026-12-16'))).toEqual([]);
  });

  it.each([
    { name: 'start 5 without a title page resets to 4', options: { start_page_number: 5 }, reset: 'counter-reset: page 4;' },
    { name: 'a title page counts as page 0', options: { title_page: 'title' }, reset: 'counter-reset: page -1;' },
  ])('$name', ({ options, reset }) => {
    expect(buildPrintStylesheet(options, '2026-01-01')).toContain(reset);
  });

  it('fills the margin boxes from the slots and escapes the date as a CSS string', () => {
    const css = buildPrintStylesheet({ header: { left: 'boardTitle', center: 'date', right: 'pageNumberTotal' }, footer: { center: 'pageNumber' }, page_number_style: 'pageX' }, 'a"b\\c');
    expect(css).toContain('@top-left { content: string(board-title); }');
    expect(css).toContain('@top-center { content: "a\\"b\\\\c"; }');
    expect(css).toContain('@top-right { content: counter(page) " / " counter(pages); }');
    expect(css).toContain('@bottom-center { content: "Page " counter(page); }');
    expect(css).toContain('@bottom-left { content: normal; }');
    expect(css).toContain('size: A4;');
    expect(css).toContain('margin: 20mm 22mm 22mm 22mm;');
  });

  it('an unknown template renders as Clean PDF', () => {
    expect(buildPrintStylesheet({ template_id: 'nope' })).toContain('.template-clean-pdf {');
  });
});
