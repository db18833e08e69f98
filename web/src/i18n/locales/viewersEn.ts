// English texts of the viewers: the diagram viewer and its export.
export const viewersEn = {
  mermaidViewer: {
    label: 'Mermaid diagram',
    rendering: 'Rendering Mermaid diagram...',
    renderFailed: 'This Mermaid diagram could not be rendered.',
    zoomOut: 'Zoom Out',
    zoomIn: 'Zoom In',
    zoomLevel: '{{percent}}%',
    fit: 'Fit',
    reset: 'Reset',
    copy: 'Copy',
    copied: 'Copied',
    copyTitle: 'Copy diagram as a fenced ```mermaid code block',
    export: 'Export',
    saving: 'Saving…',
    saved: 'Saved {{filename}}',
    exportFailed: 'Could not export the diagram: {{error}}',
    formats: { pdf: 'PDF', png: 'PNG', svg: 'SVG' },
    close: 'Close',
    windowSubtitle: 'Rendered locally inside the app',
    noDiagram: 'No Mermaid diagram loaded.',
  },
  diagramCommands: {
    pdf: 'Save diagram as PDF…',
    png: 'Save diagram as PNG…',
    svg: 'Save diagram as SVG…',
  },
};
