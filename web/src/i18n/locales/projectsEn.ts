// English texts of duplicating and renaming projects and sessions from the welcome screen.
export const projectsWelcomeEn = {
  duplicate: 'Duplicate',
  duplicating: 'Duplicating…',
  duplicateCreated: 'Created {{fileName}}',
  duplicateFailed: 'Could not duplicate the file: {{message}}',
  rename: 'Rename',
  renaming: 'Working…',
  renameTitle: 'Rename project or session',
  renameName: 'New name (without extension)',
  renameAffected: 'Renamed with it',
  renameKinds: {
    document: 'Document',
    storyMap: 'Story Map',
    assets: 'Asset folder',
    session: 'Session',
    translation: 'Translation',
  },
  renameUpdatePaths: 'Update paths to the old name inside this document',
  renameUpdatePathsFound: 'Paths to the old name were found and will be updated.',
  renameUpdatePathsNone: 'No paths to the old name were found.',
  renameProjectHint:
    'The Story Map, asset folder, matching session and translations are renamed with the document. Other documents, sessions and backups are not changed, so links from them to this document keep the old name. Close the project in all windows first.',
  renameSessionHint: 'Only the session file is renamed. Its documents keep their names. Close this session in all windows first.',
  renameCreated: 'Renamed to {{fileName}}',
  recentActionsHint: 'File actions — right-click or press Shift+F10',
  recentFileActionsAria: 'Actions for {{fileName}}',
};

export const projectsCommandsEn = {
  duplicateRecentFile: 'Duplicate recent project or session…',
  renameRecentFile: 'Rename recent project or session…',
  duplicateRecentFileChoice: 'Duplicate: {{fileName}}',
  renameRecentFileChoice: 'Rename: {{fileName}}',
};
