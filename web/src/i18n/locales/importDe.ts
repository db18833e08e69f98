// German texts of imports: files and clipboard content made into new boards.
export const importDe = {
  import: {
    notText: 'Die gewählte Datei sieht nicht nach lesbarem UTF-8-Text aus.',
    empty: 'Die gewählte Datei ist leer.',
    noBlocks: 'Es wurden keine importierbaren Textblöcke gefunden.',
    fileUnreadable: 'Die Importdatei konnte nicht als Text gelesen werden.',
    clipboardEmpty: 'Die Zwischenablage enthält keinen importierbaren Text.',
    clipboardUnreadable: 'Der Inhalt der Zwischenablage konnte nicht gelesen werden.',
    clipboardSourceName: 'Zwischenablage',
    previewTitle: 'Importvorschau',
    formats: { tessmarch: 'Tessmarch', markdown: 'Markdown', plainText: 'Reiner Text', docx: 'DOCX' },
    counts: '{{boards}} Board(s), {{columns}} Spalte(n), {{cards}} Karte(n)',
    append: 'An das Dokument anhängen',
    cancel: 'Import abbrechen',
    imported: '{{boards}} Board(s), {{columns}} Spalte(n) und {{cards}} Karte(n) aus {{filename}} importiert.',
  },
};
