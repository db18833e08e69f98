// English texts: the reference key tree that every other language mirrors.
export const en = {
  common: {
    appName: 'VantreQuill:Tessmarch',
    cancel: 'Cancel',
    close: 'Close',
    save: 'Save',
    delete: 'Delete',
    search: 'Search',
    board: 'Board',
    boards: 'Boards',
    column: 'Column',
    columns: 'Columns',
    cardCount_one: '{{count}} card',
    cardCount_other: '{{count}} cards',
  },
  window: {
    newWindow: 'New Window',
    loading: 'Loading…',
    placeholder: '{{name}} is not available yet.',
    roles: {
      main: 'Main window',
      document: 'Document window',
      companion: 'Read View',
      composition: 'Composition',
      play: 'Play Mode',
      plot: 'Plot Preview',
      pdf: 'PDF Preview',
      mermaid: 'Mermaid Diagram',
      storyGraph: 'Story graph',
      exportPreview: 'Export preview',
      countInspector: 'Count inspector',
    },
    titles: {
      pdfFile: 'PDF {{filename}}',
      storyGraph: 'gitGraph {{name}}',
    },
  },
  windowPin: {
    pin: 'Pin on top',
    unpin: 'Unpin',
  },
  viewOptions: {
    columnOverrides: '{{count}} column override',
    columnOverrides_other: '{{count}} column overrides',
  },
};

// Every language has the same keys; each text is a string.
type Texts<T> = { [K in keyof T]: T[K] extends string ? string : Texts<T[K]> };
export type TranslationTable = Texts<typeof en>;
