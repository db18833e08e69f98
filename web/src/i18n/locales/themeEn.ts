// English texts of board themes, story cues and content from other documents.
export const themeEn = {
  theme: {
    warnings: {
      tooDark: 'This color may be too dark for light mode — text could be hard to read',
      tooBright: 'This color may be too bright for dark mode — text could be hard to read',
      invalid: 'Invalid color value',
    },
  },
  storyCues: {
    settings: {
      hint: 'Write @BG or @SND at the start of a line. Use @GRP Title … @END for a collapsible section. Use @TK word or @TK{multiple words} for inline placeholders. Custom cues are saved in this document.',
      invalidType: 'Use a unique uppercase name with letters, digits or underscores. GRP and END are reserved.',
      exportModes: { comments: 'Comments', text: 'Text', omit: 'Omit' },
      showInPlay: 'Show story cues by default in Play Mode',
      preview: 'A quiet room. Someone is writing.',
    },
  },
  crossFile: {
    includes: {
      rootUnsaved: 'Save the root Tessmarch document before using external includes.',
      invalidPath: 'Invalid external include path. Use ::#include/"relative/path.md".',
      readFailed: 'Could not read included Tessmarch file: {{path}}',
      invalidDocument: 'The included Markdown file contains no Tessmarch boards: {{path}}',
      cycle: 'External include cycle: {{chain}}',
      playFailed: 'Could not load external includes for Play Mode.',
    },
    linkedCardMissing: 'Linked card could not be found',
    openFailed: 'Could not open file: {{message}}',
  },
};
