// German texts of the Word export.
export const docxExportDe = {
  docxExport: {
    button: 'Als DOCX exportieren',
    hint: 'Bearbeitbares Word-Dokument mit Boards und Spalten als Überschriften. Gestaltet nach der gewählten PDF-Vorlage.',
    exporting: 'Exportiere…',
    exported: 'Exportiert nach {{filename}}',
    failed: 'Export fehlgeschlagen',
  },
};
