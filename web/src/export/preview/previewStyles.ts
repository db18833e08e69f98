// The stylesheets of the preview: what Paged.js lays the pages out with, and the view's own
// rules on screen and in print, where each laid-out page becomes exactly one sheet of paper.
import type { PdfPageGeometry } from '../pdfOptions';

export type PreviewPresentation = 'window' | 'surface';

/** The payload's stylesheet plus the rules that make the on-screen page frame disappear inside pages. */
export function pagedStylesheet(css: string): string {
  return `${css}
.pagedjs_page .document, .export-preview-render-target .document { background: transparent !important; margin: 0 !important; max-width: none !important; min-height: 0 !important; padding: 0 !important; }
.pagedjs_margin { color: var(--muted); font-family: "Noto Sans", Arial, sans-serif; font-size: 8.5pt; line-height: 1.2; }
.pagedjs_margin-content { min-width: 0; overflow: hidden; text-overflow: ellipsis; white-space: nowrap; }
`;
}

export function previewViewStylesheet(g: PdfPageGeometry, presentation: PreviewPresentation): string {
  const w = `${g.pageWidthMm}mm`;
  // One pixel short of the paper, so rounding never spills a page onto a second sheet.
  const h = `calc(${g.pageHeightMm}mm - 1px)`;
  const screen = `.export-preview-document { background: #eef1f5; overflow: auto; padding: 24px; }
.export-preview-document .pagedjs_pages { align-items: center; display: flex; flex-direction: column; gap: 20px; }
.export-preview-document .pagedjs_page { background: var(--paper-bg, #fff); box-shadow: 0 18px 40px rgb(15 23 42 / 24%); }
.export-preview-render-target { color: var(--text); }
${presentation === 'surface' ? '@media (max-width: 700px) { .export-preview-document { padding: 12px; } .export-preview-document .pagedjs_pages { align-items: flex-start; } }\n' : ''}`;
  const root =
    presentation === 'window'
      ? `html, body, #root { background: #fff !important; display: block !important; height: auto !important; margin: 0 !important; overflow: visible !important; padding: 0 !important; width: ${w} !important; }`
      : `html, body { background: #fff !important; display: block !important; height: auto !important; margin: 0 !important; overflow: visible !important; padding: 0 !important; width: ${w} !important; }
  #root, .surface-container:not([data-export-print-host="true"]) { display: none !important; }
  .surface-backdrop { background: none !important; position: static !important; }
  [data-export-print-host="true"] { background: #fff !important; border: 0 !important; border-radius: 0 !important; box-shadow: none !important; display: block !important; position: static !important; width: ${w} !important; }`;
  return `${screen}@media print {
  @page { size: ${w} ${g.pageHeightMm}mm; margin: 0; }
  ${root}
  .export-preview-shell, .export-preview-document, .export-preview-render-target { display: block !important; margin: 0 !important; overflow: visible !important; padding: 0 !important; width: ${w} !important; }
  .export-preview-chrome, .export-preview-status { display: none !important; }
  .pagedjs_pages { display: block !important; transform: none !important; }
  .pagedjs_page, .pagedjs_sheet { border: 0 !important; box-shadow: none !important; height: ${h} !important; margin: 0 !important; overflow: hidden !important; padding: 0 !important; width: ${w} !important; }
  .pagedjs_page { break-after: page; }
  .pagedjs_page:last-of-type { break-after: auto; }
}
`;
}
