// The print stylesheet of the HTML and PDF exports: paged-media rules (page size, margin boxes,
// running headers, counters, footnotes), the base rules, the template and the option overrides.
import {
  imageCapMm,
  normalizePdfExportOptions,
  pdfPageGeometry,
  PDF_FONT_STACKS,
  printTemplate,
  type PdfExportOptions,
  type PdfSlotContent,
  type PdfTemplateId,
  todayUtc,
} from './pdfOptions';

const MARGIN_BOXES = ['top-left', 'top-center', 'top-right', 'bottom-left', 'bottom-center', 'bottom-right'] as const;

function cssString(text: string): string {
  return `"${text.replace(/\\/g, '\\\\').replace(/"/g, '\\"')}"`;
}

function slotContent(slot: PdfSlotContent, options: PdfExportOptions, date: string): string {
  switch (slot) {
    case 'documentTitle':
      return 'string(document-title)';
    case 'boardTitle':
      return 'string(board-title)';
    case 'date':
      return cssString(date);
    case 'pageNumber':
      if (options.pageNumberStyle === 'pageX') return '"Page " counter(page)';
      if (options.pageNumberStyle === 'xOfY') return 'counter(page) " / " counter(pages)';
      return 'counter(page)';
    case 'pageNumberTotal':
      return 'counter(page) " / " counter(pages)';
    case 'none':
      return 'normal';
  }
}

const TEMPLATE_CSS: Record<PdfTemplateId, (b: string) => string> = {
  clean_pdf: (b) => `.${b} { --paper-bg: #ffffff; --screen-bg: #eef1f5; --text: #1f2937; --muted: #667085; --border: #d7dde6; --accent: #2563eb; font-family: "Source Serif 4", Georgia, "Times New Roman", serif; font-size: 11.2pt; line-height: 1.58; }
.${b} .export-board-title { font-size: 25pt; line-height: 1.12; margin: 0 0 1.8rem; }
.${b} .export-column-title { border-bottom: 1px solid var(--border); font-size: 16pt; margin: 2.2rem 0 0.9rem; padding-bottom: 0.25rem; }`,
  manuscript: (b) => `.${b} { --paper-bg: #ffffff; --screen-bg: #f2f2f0; --text: #111827; --muted: #5f6673; --border: #cfd4dc; --accent: #111827; font-family: "Courier Prime", Courier, monospace; font-size: 12pt; line-height: 2; }
.${b} .export-board-title { font-size: 18pt; letter-spacing: 0; line-height: 1.35; margin: 0 0 2.25rem; text-align: center; text-transform: uppercase; }
.${b} .export-column-title { border: none; font-size: 12pt; margin: 2.5rem 0 1rem; text-align: center; text-transform: uppercase; }
.${b} .export-card { border-top: none; padding: 0.6rem 0; }
.${b} .card-meta { font-size: 9.5pt; }`,
  research_dossier: (b) => `.${b} { --paper-bg: #ffffff; --screen-bg: #edf4f3; --text: #17211f; --muted: #586b68; --border: #bfd2cd; --accent: #0f766e; font-family: "Atkinson Hyperlegible", "Noto Sans", Arial, sans-serif; font-size: 10.4pt; line-height: 1.46; }
.${b} .export-board-title { color: var(--accent); font-size: 23pt; line-height: 1.15; margin: 0 0 1.2rem; }
.${b} .export-column-title { background: #e3f2ef; border-left: 4px solid var(--accent); font-size: 13pt; margin: 1.8rem 0 0.75rem; padding: 0.35rem 0.6rem; }
.${b} .export-card { padding: 0.65rem 0; }`,
  publisher_handoff: (b) => `.${b} { --paper-bg: #ffffff; --screen-bg: #f3f1ec; --text: #1c1917; --muted: #6b6660; --border: #d9d4cc; --accent: #1c1917; font-family: "Source Serif 4", Georgia, "Times New Roman", serif; font-size: 12pt; line-height: 1.7; }
.${b} .export-board-title { font-size: 20pt; line-height: 1.25; margin: 0 0 2rem; text-align: center; }
.${b} .export-column-title { border: none; font-size: 13pt; letter-spacing: 0.04em; margin: 2.4rem 0 1rem; text-align: center; text-transform: uppercase; }
.${b} .export-card { border-top: none; padding: 0.7rem 0; }
.${b} .card-meta { font-size: 9pt; }`,
};

function baseRules(o: PdfExportOptions, screenMaxWidth: string, cap: string): string {
  const md = '.markdown-card';
  const media = '.export-card img, .export-card svg, .export-asset img, .export-asset svg, .export-diagram img, .export-diagram svg';
  const scaling =
    o.imageScaling === 'fitWidth'
      ? `${media} { width: 100%; height: auto; }`
      : o.imageScaling === 'fitPage'
        ? `${media} { height: ${cap}; max-width: 100%; object-fit: contain; width: auto; }`
        : '';
  return `body { margin: 0; background: var(--screen-bg); color: var(--text); font-variant-numeric: oldstyle-nums; }
.document { background: var(--paper-bg); margin: 0 auto; max-width: ${screenMaxWidth}; min-height: 100vh; padding: 48px 56px; }
.export-board { break-after: auto; string-set: board-title attr(data-board-title); }
.export-board + .export-board { break-before: ${o.boardBreakMode === 'newPage' ? 'page' : 'auto'}; }
${o.columnBreakMode === 'newPage' ? '.export-column + .export-column { break-before: page; }\n' : ''}.export-board-title { break-after: avoid; string-set: document-title content(text) board-title content(text); }
.export-column { break-inside: auto; }
.export-column-title { break-after: avoid; string-set: board-title content(text); }
.export-card { border-top: 1px solid var(--border); break-inside: auto; padding: 0.9rem 0; }
.card-meta { color: var(--muted); font-size: 0.82em; margin-bottom: 0.35rem; }
${md} p { margin: 0.4rem 0; }
${md} h1, ${md} h2, ${md} h3, ${md} h4, ${md} h5, ${md} h6 { break-after: avoid; line-height: 1.22; margin: 0.85rem 0 0.35rem; }
${md} h1 { font-size: 1.65em; }
${md} h2 { font-size: 1.42em; }
${md} h3 { font-size: 1.24em; }
${md} h4 { font-size: 1.1em; }
${md} h5 { font-size: 1em; }
${md} h6 { color: var(--muted); font-size: 0.9em; text-transform: uppercase; }
${md} a { color: var(--accent); text-decoration-thickness: 0.08em; text-underline-offset: 0.14em; }
${md} blockquote { border-left: 3px solid var(--border); color: var(--muted); margin: 0.65rem 0; padding-left: 0.8rem; }
${md} blockquote > :first-child { margin-top: 0; }
${md} blockquote > :last-child { margin-bottom: 0; }
${md} ul, ${md} ol { margin: 0.45rem 0 0.45rem 1.35rem; padding-left: 0.35rem; }
${md} li { margin: 0.16rem 0; }
${md} li > p { margin: 0.25rem 0; }
${md} li > ul, ${md} li > ol { margin-top: 0.2rem; margin-bottom: 0.2rem; }
${md} .contains-task-list { list-style: none; }
${md} .task-list-item input { margin-right: 0.45em; transform: translateY(0.08em); }
${md} table { border-collapse: collapse; break-inside: auto; font-size: 0.92em; margin: 0.85rem 0; width: 100%; }
${md} th, ${md} td { border: 1px solid var(--border); padding: 0.32rem 0.45rem; vertical-align: top; }
${md} th { background: color-mix(in srgb, var(--border) 18%, transparent); font-weight: bold; text-align: left; }
${md} code { background: color-mix(in srgb, var(--border) 22%, transparent); border-radius: 3px; font-family: "Courier Prime", Courier, monospace; font-size: 0.9em; padding: 0.05rem 0.2rem; }
${md} pre { background: color-mix(in srgb, var(--border) 18%, transparent); border: 1px solid var(--border); border-radius: 4px; break-inside: auto; font-size: 0.9em; line-height: 1.45; margin: 0.75rem 0; overflow-wrap: anywhere; padding: 0.65rem 0.75rem; white-space: pre-wrap; }
${md} pre code { background: none; }
${md} hr { border: 0; border-top: 1px solid var(--border); margin: 1rem 0; }
${md} mark { background: #fde68a; border-radius: 2px; padding: 0 0.15em; }
${md} sub, ${md} sup { font-size: 0.72em; line-height: 0; }
${md} del { color: var(--muted); }
${md} dl { margin: 0.65rem 0; }
${md} dt { font-weight: bold; margin-top: 0.45rem; }
${md} dd { margin: 0.12rem 0 0.35rem 1.2rem; }
${md} img { display: block; height: auto; margin: 0.75rem auto; max-height: ${cap}; max-width: 100%; object-fit: contain; }
${md} .footnotes { border-top: 1px solid var(--border); color: var(--muted); font-size: 0.86em; margin-top: 1rem; padding-top: 0.55rem; }
${md} .footnotes ol { margin-bottom: 0; padding-left: 1.25rem; }
[data-footnote-ref], .pagedjs_footnote-call, ::footnote-call { font-size: 0.78em; text-decoration: none; }
[data-footnote-backref] { text-decoration: none; }
.footnotes-page ${md} .paged-footnote { float: footnote; footnote-display: block; }
.footnotes-page .pagedjs_footnote_content { border-top: 1px solid var(--border); color: var(--muted); font-size: 0.86em; margin-top: 0.35rem; padding-top: 0.45rem; }
.footnotes-page .pagedjs_footnote_content p, .footnotes-page .paged-footnote-paragraph { display: block; margin: 0 0 0.25rem; }
.footnotes-page .pagedjs_footnote_content :last-child { margin-bottom: 0; }
.footnotes-board-endnotes ${md} .footnotes, .footnotes-document-endnotes ${md} .footnotes { display: none; }
.export-footnotes { border-top: 1px solid var(--border); color: var(--muted); font-size: 0.9em; margin-top: 1.5rem; padding-top: 0.7rem; }
.export-footnotes h2 { color: var(--text); font-size: 1em; margin: 0 0 0.45rem; }
.export-footnotes ol { padding-left: 1.4rem; }
.export-board-endnotes { break-before: avoid; }
.export-document-endnotes { break-before: page; }
.export-asset, .export-diagram { break-inside: auto; margin: 0.9rem 0; max-width: 100%; text-align: center; }
.export-asset img, .export-asset svg, .export-diagram img, .export-diagram svg { height: auto; max-height: ${cap}; max-width: 100%; object-fit: contain; }
.export-diagram img { display: block; margin: 0 auto; width: auto; }
.export-diagram-error { border: 1px solid var(--border); color: var(--muted); font-size: 0.88em; padding: 0.5rem; }
${scaling ? `${scaling}\n` : ''}.raw-text { white-space: pre-wrap; }
.fountain-card { font-family: "Courier Prime", Courier, monospace; max-width: 42rem; }
.fountain-card h3 { font-size: 1em; margin: 1.4rem 0 0.7rem; text-transform: uppercase; }
.fountain-card .character { margin: 1rem 0 0.2rem 35%; text-transform: uppercase; }
.fountain-card .dialogue { margin: 0 20% 0.5rem 20%; }
.fountain-card .parenthetical { margin: 0 30%; }
.fountain-card .centered { text-align: center; }
@media print {
  body { background: #ffffff; }
  .document { max-width: none; min-height: 0; padding: 0; }
}`;
}

function overrides(o: PdfExportOptions, bodyClass: string): string {
  const rules: string[] = [];
  const body: string[] = [];
  if (o.fontFamily !== 'template') body.push(`font-family: ${PDF_FONT_STACKS[o.fontFamily]};`);
  if (o.fontSizePt !== null) body.push(`font-size: ${o.fontSizePt}pt;`);
  if (o.lineHeight !== null) body.push(`line-height: ${o.lineHeight};`);
  if (body.length > 0) rules.push(`.${bodyClass} { ${body.join(' ')} }`);
  if (o.cardSeparator === 'line') rules.push(`.${bodyClass} .export-card { border-top: 1px solid var(--border); padding: 0.9rem 0; }`);
  if (o.cardSeparator === 'space') rules.push(`.${bodyClass} .export-card { border-top: none; padding: 1.1rem 0; }`);
  if (o.cardSeparator === 'none') rules.push(`.${bodyClass} .export-card { border-top: none; padding: 0.45rem 0; }`);
  if (o.metadataDensity === 'compact') rules.push(`.${bodyClass} .card-meta { font-size: 0.72em; margin-bottom: 0.2rem; }`);
  if (o.metadataDensity === 'hidden') rules.push(`.${bodyClass} .card-meta { display: none; }`);
  return rules.join('\n');
}

export function buildPrintStylesheet(options: unknown, date: string = todayUtc()): string {
  const o = normalizePdfExportOptions(options);
  const template = printTemplate(o.templateId);
  const g = pdfPageGeometry(o);
  const titlePage = o.titlePage !== 'none';
  const firstCounter = Math.max(0, o.startPageNumber - 1) - (titlePage ? 1 : 0);
  const cap = `${imageCapMm(g)}mm`;
  const slots = [o.header.left, o.header.center, o.header.right, o.footer.left, o.footer.center, o.footer.right];
  const boxes = MARGIN_BOXES.map((box, i) => `  @${box} { content: ${slotContent(slots[i]!, o, date)}; }`).join('\n');
  const noBoxes = MARGIN_BOXES.map((box) => `  @${box} { content: none; }`).join('\n');
  const parts = [
    ':root { color-scheme: light; }',
    `@page {\n  size: ${g.pageCssName};\n  margin: ${g.marginTopMm}mm ${g.marginRightMm}mm ${g.marginBottomMm}mm ${g.marginLeftMm}mm;\n${boxes}\n  @footnote { border-top: 1px solid var(--border, #d7dde6); margin-top: 0.55rem; padding-top: 0.35rem; }\n}`,
    `@page:first {\n  counter-reset: page ${firstCounter};${o.firstPageHeaderFooter ? '' : `\n${noBoxes}`}\n}`,
  ];
  if (titlePage)
    parts.push(
      `@page export-title-page {\n${noBoxes}\n}`,
      `.export-title-page { break-after: page; page: export-title-page; padding-top: ${Math.round(g.pageHeightMm * 0.28)}mm; text-align: center; }`,
      '.export-title-page-title { font-size: 28pt; line-height: 1.2; margin: 0; }',
      '.export-title-page-date { color: var(--muted); font-size: 11pt; margin: 1.4rem 0 0; }',
    );
  parts.push(baseRules(o, template.screenMaxWidth, cap), TEMPLATE_CSS[template.id](template.bodyClass));
  const extra = overrides(o, template.bodyClass);
  if (extra) parts.push(extra);
  return `${parts.join('\n')}\n`;
}
