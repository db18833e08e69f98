// Deutsche Texte der Betrachter: der Diagrammbetrachter und sein Export.
export const viewersDe = {
  mermaidViewer: {
    label: 'Mermaid-Diagramm',
    rendering: 'Mermaid-Diagramm wird gezeichnet...',
    renderFailed: 'Dieses Mermaid-Diagramm konnte nicht gezeichnet werden.',
    zoomOut: 'Verkleinern',
    zoomIn: 'Vergrößern',
    zoomLevel: '{{percent}} %',
    fit: 'Einpassen',
    reset: 'Zurücksetzen',
    copy: 'Kopieren',
    copied: 'Kopiert',
    copyTitle: 'Diagramm als umzäunten ```mermaid-Codeblock kopieren',
    export: 'Exportieren',
    saving: 'Wird gespeichert…',
    saved: '{{filename}} gespeichert',
    exportFailed: 'Das Diagramm konnte nicht exportiert werden: {{error}}',
    formats: { pdf: 'PDF', png: 'PNG', svg: 'SVG' },
    close: 'Schließen',
    windowSubtitle: 'Lokal in der App gezeichnet',
    noDiagram: 'Kein Mermaid-Diagramm geladen.',
  },
  diagramCommands: {
    pdf: 'Diagramm als PDF speichern…',
    png: 'Diagramm als PNG speichern…',
    svg: 'Diagramm als SVG speichern…',
  },
};
