// German texts of the export files.
import type { exportEn } from './exportEn';

export const exportDe: typeof exportEn = {
  replaceStylesheet: {
    title: 'Stylesheet ersetzen?',
    message: '„{{name}}“ liegt bereits neben der Seite. Ersetzen?',
    replace: 'Ersetzen',
  },
  preview: {
    title: 'PDF-Exportvorschau',
    preparing: 'Seiten werden vorbereitet...',
    failed: 'Die Vorschau konnte die Seiten nicht vorbereiten.',
    missing: 'Keine Exportvorschau verfügbar.',
    pages_one: '{{count}} Seite',
    pages_other: '{{count}} Seiten',
    saving: 'PDF wird gespeichert...',
    saved: '{{filename}} gespeichert',
    saveFailed: 'Das PDF konnte nicht gespeichert werden. Nutze Drucken als Ausweg.',
    printUnavailable: 'Der Druckdialog konnte auf diesem Gerät nicht geöffnet werden.',
    noDirectSave: 'PDF speichern ist auf diesem Gerät noch nicht verfügbar. Nutze Drucken und sichere oder teile die Vorschau dort als PDF.',
    savePdf: 'PDF speichern',
    print: 'Drucken...',
    printOrSave: 'Drucken / als PDF sichern',
    close: 'Schließen',
  },
  actions: {
    text: { title: 'Als reinen Text exportieren', hint: 'Lesbarer Text mit Board- und Spaltenstruktur, ohne Markdown-Formatierung.' },
    markdown: { title: 'Als Markdown exportieren', hint: 'Schlichtes Markdown mit Boards als Überschriften und Karten als Inhaltsblöcken. Folgt den Anzeigeoptionen der Leseansicht.' },
    json: { title: 'Als JSON exportieren', hint: 'Strukturiertes JSON mit allen Board-Daten für andere Werkzeuge.' },
    fountain: { title: 'Als Fountain exportieren', hint: 'Drehbuchtext aus Karten, die als Fountain gelesen werden.' },
    html: { title: 'Als HTML exportieren', hint: 'Eine HTML-Datei und eine bearbeitbare CSS-Datei.' },
    pdf: { title: 'Als PDF exportieren', hint: 'Öffnet eine Seitenvorschau zum Drucken oder Speichern als PDF.', button: 'Als PDF exportieren' },
    copy: '{{format}} in die Zwischenablage kopieren',
    copied: '{{format}} in die Zwischenablage kopiert',
    exported: 'Exportiert nach {{filename}}',
    jsonExported: 'JSON exportiert nach {{filename}}',
    failed: 'Export fehlgeschlagen',
    jsonFailed: 'JSON-Export fehlgeschlagen',
  },
};
