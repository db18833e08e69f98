// English texts of the Word export.
export const docxExportEn = {
  docxExport: {
    button: 'Export as DOCX',
    hint: 'Editable Word document with boards and columns as headings. Styled after the selected PDF template.',
    exporting: 'Exporting…',
    exported: 'Exported to {{filename}}',
    failed: 'Export failed',
  },
};
