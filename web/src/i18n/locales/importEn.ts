// English texts of imports: files and clipboard content made into new boards.
export const importEn = {
  import: {
    notText: 'The selected file does not look like readable UTF-8 text.',
    empty: 'The selected file is empty.',
    noBlocks: 'No importable text blocks were found.',
    fileUnreadable: 'Import file could not be read as text.',
    clipboardEmpty: 'The clipboard does not contain importable text.',
    clipboardUnreadable: 'Clipboard content could not be read.',
    clipboardSourceName: 'Clipboard',
    previewTitle: 'Import preview',
    formats: { tessmarch: 'Tessmarch', markdown: 'Markdown', plainText: 'Plain text', docx: 'DOCX' },
    counts: '{{boards}} board(s), {{columns}} column(s), {{cards}} card(s)',
    append: 'Append to document',
    cancel: 'Cancel import',
    imported: 'Imported {{boards}} board(s), {{columns}} column(s), and {{cards}} card(s) from {{filename}}.',
  },
};
