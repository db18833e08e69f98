// English texts of the map's display menus, its touch controls and its document menu.
export const storyMapDisplayEn = {
  display: {
    nodes: 'Cards on the map',
    reader: 'Linear view',
    metadata: 'Card details',
    media: 'Images and media',
    rendering: 'Text display',
    tags: 'Tags',
    showDates: 'Dates',
    showImportance: 'Importance',
    showImages: 'Images',
    pdfDisplay: 'PDF',
    mermaidDisplay: 'Diagrams',
    plotDisplay: 'Plots',
    audioDisplay: 'Audio',
    mode: { off: 'Off', badge: 'Badge', embed: 'Embed' },
    renderMarkdown: 'Render Markdown',
    renderFountain: 'Render Fountain',
    rawMode: 'Show source',
  },
  documentMenu: {
    open: 'Document',
    selectCard: 'Select a card to use the document commands',
    search: 'Search commands',
    empty: 'No matching commands',
    orderNote: 'Changes the saved document order; canvas positions stay in place.',
  },
};
