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
    pdf: { title: 'Als PDF exportieren', hint: 'Öffnet eine Seitenvorschau zum Drucken oder Speichern als PDF.', button: 'Als PDF exportieren' },
    failed: 'Export fehlgeschlagen',
  },
};
