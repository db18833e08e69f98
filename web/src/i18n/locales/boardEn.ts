// English texts of the board, its header and the exit flow.
export const boardCommonEn = {
  deleteColumn: 'Delete Column',
  addColumn: 'Add column',
  addBoard: 'Add board',
  back: 'Back',
  returnToStartScreen: 'Return to start screen',
  openAnotherFile: 'Open another file',
  dontSave: "Don't Save",
};

export const boardAppToastsEn = {
  finishInlineEditQuit: 'Finish or cancel the card you are editing before quitting.',
  finishInlineEditClose: 'Finish or cancel the card you are editing before closing.',
  resolveConflictBeforeQuit: 'Resolve the file conflict before quitting: overwrite, save a copy or reload.',
  resolveConflictBeforeClose: 'Resolve the file conflict before closing: overwrite, save a copy or reload.',
  editedDuringSave: 'The document changed while it was being saved. Check your changes and try again.',
  quitFailed: 'Could not quit: {{message}}',
  closeFailed: 'Could not close: {{message}}',
  storyMapFlushFailed: 'Story Map could not be saved: {{message}}',
};

export const boardAppConfirmEn = {
  quitTitle: 'Quit VantreQuill:Tessmarch?',
  closeTitle: 'Close this document?',
  saveBeforeQuit: 'You have unsaved changes. Save them before quitting?',
  saveBeforeClose: 'You have unsaved changes. Save them before closing?',
  saveReadOnlyCopyBeforeExit:
    'This window is read-only and has unsaved changes. Save them as a copy next to the document before closing?',
  dontSave: "Don't Save",
  saveAndQuit: 'Save & Quit',
  saveAndClose: 'Save & Close',
  saveCopyAndClose: 'Save Copy & Close',
};

/** The board's own namespaces. */
export const boardTextsEn = {
  mainArea: {
    noBoardSelected: 'No board selected',
  },
};
