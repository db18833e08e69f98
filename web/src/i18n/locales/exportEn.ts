// English texts of the export files.
export const exportEn = {
  replaceStylesheet: {
    title: 'Replace stylesheet?',
    message: '“{{name}}” already exists beside the page. Replace it?',
    replace: 'Replace',
  },
  preview: {
    title: 'PDF Export Preview',
    preparing: 'Preparing pages...',
    failed: 'The preview could not prepare the pages.',
    missing: 'No export preview is available.',
    pages_one: '{{count}} page',
    pages_other: '{{count}} pages',
    saving: 'Saving PDF...',
    saved: 'Saved {{filename}}',
    saveFailed: 'The PDF could not be saved. Use Print as a fallback.',
    printUnavailable: 'The print dialog could not be opened on this device.',
    noDirectSave: 'Save PDF is not available on this device yet. Use Print, then save or share the preview as a PDF from the print options.',
    savePdf: 'Save PDF',
    print: 'Print...',
    printOrSave: 'Print / Save PDF',
    close: 'Close',
  },
  actions: {
    pdf: { title: 'Export as PDF', hint: 'Open a paged preview for printing or saving as PDF.', button: 'Export as PDF' },
    failed: 'Export failed',
  },
};
