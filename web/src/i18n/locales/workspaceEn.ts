// English texts of the workspace window, its surfaces and the welcome screen. The header, session,
// story graph, composition and export preview entries are the ones the workspace frame shows
// until those areas bring their own.
export const workspaceTextsEn = {
  workspace: {
    title: 'Documents',
    backTo: 'Back to {{name}}',
    currentDocument: 'Current document',
    noDocument: 'No document open',
    readOnlyBadge: 'Read Only',
    sessionSection: 'Session',
    sessionPreviews: 'Session previews',
    sessionBadge: 'Session',
    recentSection: 'Recent files',
    openAnother: 'Open another file…',
    board: 'Board',
    boards: 'Boards',
    toasts: {
      openFailed: 'Could not open the document: {{message}}',
      finishEditsFirst: 'Finish or cancel the card you are editing before switching documents.',
      resolveConflictFirst: 'Resolve the file conflict before switching documents.',
      readOnlyChangesBlock: 'This read-only document has changes that cannot be saved. Save a copy or discard them first.',
      saveFailedBeforeSwitch: 'The document could not be saved before switching, so it stays open.',
      openedReadOnlyLocked: 'This file appears to be open elsewhere, so it was opened read-only.',
      previewUnavailable: 'This preview cannot be shown here.',
      internalLinkTargetMissing: 'The linked card no longer exists in this document.',
    },
  },
  welcome: {
    subtitle: 'Open a Markdown file, reopen a recent board, or start fresh with a new file.',
    themeToggle: 'Switch to {{mode}} mode',
    openRecent: 'Open Recent',
    noRecentFile: 'No recent file yet',
    noRecentAria: 'No recent file available yet',
    openRecentAria: 'Open recent file {{fileName}}',
    openRecentMenuAria: 'Show recent files',
    recentMenuTitle: 'Recent files',
    recentSortAria: 'Recent file sort order',
    recentSortLastOpened: 'Last opened',
    recentSortName: 'Name',
    openRecentInNewWindow: 'New window',
    openFile: 'Open File',
    openFileAria: 'Open an existing Markdown file',
    newFile: 'New File',
    newFileAria: 'Create a new Markdown file',
    readOnlyTitle: 'Open Files as Read-Only',
    readOnlyEnabledTitle: 'Read-only mode enabled - click to allow editing',
    readOnlyDisabledTitle: 'Open existing files in read-only mode',
    createFailed: 'The new file could not be created',
  },
  loadProgress: {
    fallbackName: 'Document',
    phase: {
      reading: 'Reading file',
      parsing: 'Reading boards and cards',
      rendering: 'Preparing the view',
    },
    hint: 'Large documents take a moment to open.',
  },
  surface: {
    playModeTitle: 'Play Mode',
    resizePanel: 'Resize panel',
    resizeSurface: 'Resize',
    sheetHandle: 'Resize sheet',
    utility: {
      read: 'Read View',
      countInspector: 'Count inspector',
    },
  },
  header: {
    toasts: {
      openFileFailed: 'Could not open file: {{message}}',
    },
  },
  session: {
    saveWorkspaceTitle: 'Save workspace',
  },
  storyGraph: {
    dialogTitle: 'Story graph: {{name}}',
  },
  composition: {
    title: '{{column}} — {{board}}',
    waiting: 'Preparing composition…',
    workspace: {
      navigation: 'Global Zen',
    },
  },
  exportPreview: {
    title: 'Export preview',
    paginating: 'Laying out pages…',
  },
};
