import type { TranslationTable } from './en';

export const de: TranslationTable = {
  common: {
    appName: 'VantreQuill:Tessmarch',
    cancel: 'Abbrechen',
    close: 'Schließen',
    save: 'Speichern',
    delete: 'Löschen',
    search: 'Suchen',
    board: 'Board',
    boards: 'Boards',
    column: 'Spalte',
    columns: 'Spalten',
    cardCount_one: '{{count}} Karte',
    cardCount_other: '{{count}} Karten',
  },
  window: {
    newWindow: 'Neues Fenster',
    loading: 'Wird geladen …',
    placeholder: '{{name}} ist noch nicht verfügbar.',
    roles: {
      main: 'Hauptfenster',
      document: 'Dokumentfenster',
      companion: 'Leseansicht',
      composition: 'Komposition',
      play: 'Spielmodus',
      plot: 'Plot-Vorschau',
      pdf: 'PDF-Vorschau',
      mermaid: 'Mermaid-Diagramm',
      storyGraph: 'Story-Graph',
      exportPreview: 'Exportvorschau',
      countInspector: 'Zählinspektor',
    },
    titles: {
      pdfFile: 'PDF {{filename}}',
      storyGraph: 'gitGraph {{name}}',
    },
  },
  windowPin: {
    pin: 'Im Vordergrund halten',
    unpin: 'Lösen',
  },
  viewOptions: {
    columnOverrides: '{{count}} Spaltenanpassung',
    columnOverrides_other: '{{count}} Spaltenanpassungen',
  },
};
