// Deutsche Texte der Anzeigemenüs der Karte, ihrer Touch-Bedienung und ihres Dokumentmenüs.
import type { storyMapDisplayEn } from './storyMapDisplayEn';

type Texts<T> = { [K in keyof T]: T[K] extends string ? string : Texts<T[K]> };

export const storyMapDisplayDe: Texts<typeof storyMapDisplayEn> = {
  display: {
    nodes: 'Karten auf der Map',
    reader: 'Lineare Ansicht',
    metadata: 'Kartendetails',
    media: 'Bilder und Medien',
    rendering: 'Textanzeige',
    tags: 'Tags',
    showDates: 'Daten',
    showImportance: 'Wichtigkeit',
    showImages: 'Bilder',
    pdfDisplay: 'PDF',
    mermaidDisplay: 'Diagramme',
    plotDisplay: 'Plots',
    audioDisplay: 'Audio',
    mode: { off: 'Aus', badge: 'Abzeichen', embed: 'Eingebettet' },
    renderMarkdown: 'Markdown darstellen',
    renderFountain: 'Fountain darstellen',
    rawMode: 'Quelltext zeigen',
  },
  documentMenu: {
    finishEditing: 'Die Bearbeitung der Karte abschließen, bevor die Dokumentbefehle genutzt werden.',
    open: 'Dokument',
    selectCard: 'Eine Karte, Spalte oder ein Board auswählen, um die Dokumentbefehle zu nutzen',
    search: 'Befehle suchen',
    empty: 'Keine passenden Befehle',
    columnSection: 'Spalte: {{name}}',
    boardSection: 'Board: {{name}}',
    nameConfirm: 'OK',
    orderNote: 'Ändert die gespeicherte Dokumentreihenfolge; die Positionen auf der Karte bleiben.',
  },
  touch: { bar: 'Touch-Aktionen', edit: 'Bearbeiten', actions: 'Aktionen' },
};
