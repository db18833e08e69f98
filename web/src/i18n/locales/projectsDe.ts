// German texts of duplicating and renaming projects and sessions from the welcome screen.
export const projectsWelcomeDe = {
  duplicate: 'Duplizieren',
  duplicating: 'Wird dupliziert…',
  duplicateCreated: '{{fileName}} wurde erstellt',
  duplicateFailed: 'Die Datei konnte nicht dupliziert werden: {{message}}',
  rename: 'Umbenennen',
  renaming: 'Wird bearbeitet…',
  renameTitle: 'Projekt oder Sitzung umbenennen',
  renameName: 'Neuer Name (ohne Dateiendung)',
  renameAffected: 'Wird mit umbenannt',
  renameKinds: {
    document: 'Dokument',
    storyMap: 'Story Map',
    assets: 'Asset-Ordner',
    session: 'Sitzung',
    translation: 'Übersetzung',
  },
  renameUpdatePaths: 'Pfade zum alten Namen in diesem Dokument aktualisieren',
  renameUpdatePathsFound: 'Pfade zum alten Namen wurden gefunden und werden aktualisiert.',
  renameUpdatePathsNone: 'Keine Pfade zum alten Namen gefunden.',
  renameProjectHint:
    'Story Map, Asset-Ordner, passende Sitzung und Übersetzungen werden mit dem Dokument umbenannt. Andere Dokumente, Sitzungen und Sicherungen bleiben unverändert; Links von dort auf dieses Dokument behalten den alten Namen. Schließe das Projekt zuerst in allen Fenstern.',
  renameSessionHint: 'Nur die Sitzungsdatei wird umbenannt. Ihre Dokumente behalten ihre Namen. Schließe diese Sitzung zuerst in allen Fenstern.',
  renameCreated: 'In {{fileName}} umbenannt',
  recentActionsHint: 'Dateiaktionen — Rechtsklick oder Umschalt+F10',
  recentFileActionsAria: 'Aktionen für {{fileName}}',
};

export const projectsCommandsDe = {
  duplicateRecentFile: 'Zuletzt geöffnetes Projekt oder Sitzung duplizieren…',
  renameRecentFile: 'Zuletzt geöffnetes Projekt oder Sitzung umbenennen…',
  duplicateRecentFileChoice: 'Duplizieren: {{fileName}}',
  renameRecentFileChoice: 'Umbenennen: {{fileName}}',
};
