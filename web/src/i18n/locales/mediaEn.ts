// English texts of media kept beside the document: board and document asset folder renames and
// the clean-up of unused media.
export const mediaEn = {
  media: {
    boardFolder: {
      title: 'Rename Board Media Folder?',
      message:
        'The board name changed from “{{oldName}}” to “{{newName}}”. Rename the board media folder to the new app-managed folder name?',
      oldFolder: 'Old folder',
      newFolder: 'New folder',
      keepManual: 'Keep manual',
      renameFolder: 'Rename folder',
      renaming: 'Renaming...',
      failed: 'Could not rename the board media folder.',
      renamed: 'Renamed {{oldFolder}} to {{newFolder}} and rewrote {{count}} explicit card reference(s).',
      notFound:
        'No existing folder named {{oldFolder}} was found. Renamed the board and rewrote {{count}} explicit card reference(s).',
      shared:
        'Renamed the board. Its media stays in {{folder}}: another board uses the same media folder name, so no folder was renamed. Its cards now point there.',
    },
    documentFolder: {
      enterOldName: 'Enter the old document asset folder name first.',
      renamed_one: 'Renamed {{oldFolder}} to {{newFolder}} and rewrote {{count}} card reference.',
      renamed_other: 'Renamed {{oldFolder}} to {{newFolder}} and rewrote {{count}} card references.',
      failed: 'Could not rename the document asset folder.',
    },
  },
};
