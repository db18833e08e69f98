// Deutsche Texte der Medien neben dem Dokument: Umbenennen der Medienordner von Boards und
// Dokumenten und das Aufräumen ungenutzter Medien.
export const mediaDe = {
  media: {
    boardFolder: {
      title: 'Medienordner des Boards umbenennen?',
      message:
        'Der Boardname wurde von „{{oldName}}“ in „{{newName}}“ geändert. Soll der Medienordner des Boards den neuen, von der App verwalteten Ordnernamen erhalten?',
      oldFolder: 'Alter Ordner',
      newFolder: 'Neuer Ordner',
      keepManual: 'Manuell belassen',
      renameFolder: 'Ordner umbenennen',
      renaming: 'Wird umbenannt...',
      failed: 'Der Medienordner des Boards konnte nicht umbenannt werden.',
      renamed: '{{oldFolder}} wurde in {{newFolder}} umbenannt und {{count}} ausdrückliche Kartenverweise wurden angepasst.',
      notFound:
        'Kein vorhandener Ordner namens {{oldFolder}} gefunden. Das Board wurde umbenannt und {{count}} ausdrückliche Kartenverweise wurden angepasst.',
      shared:
        'Das Board wurde umbenannt. Seine Medien bleiben in {{folder}}: Ein anderes Board verwendet denselben Medienordnernamen, daher wurde kein Ordner umbenannt. Seine Karten verweisen jetzt dorthin.',
    },
    documentFolder: {
      enterOldName: 'Gib zuerst den alten Namen des Dokument-Medienordners ein.',
      renamed_one: '{{oldFolder}} wurde in {{newFolder}} umbenannt und {{count}} Kartenverweis angepasst.',
      renamed_other: '{{oldFolder}} wurde in {{newFolder}} umbenannt und {{count}} Kartenverweise angepasst.',
      failed: 'Der Medienordner des Dokuments konnte nicht umbenannt werden.',
    },
  },
};
