// Deutsche Texte der Board-Designs, der Story-Cues und der Inhalte aus anderen Dokumenten.
export const themeDe = {
  theme: {
    warnings: {
      tooDark: 'Diese Farbe ist für den hellen Modus womöglich zu dunkel — Text könnte schwer lesbar sein',
      tooBright: 'Diese Farbe ist für den dunklen Modus womöglich zu hell — Text könnte schwer lesbar sein',
      invalid: 'Ungültiger Farbwert',
    },
  },
  storyCues: {
    settings: {
      hint: 'Schreibe @BG oder @SND an den Zeilenanfang. Nutze @GRP Titel … @END für einen einklappbaren Abschnitt. Nutze @TK Wort oder @TK{mehrere Wörter} für Platzhalter im Text. Eigene Cues werden in diesem Dokument gespeichert.',
      invalidType: 'Verwende einen eindeutigen Namen in Großbuchstaben mit Buchstaben, Ziffern oder Unterstrichen. GRP und END sind reserviert.',
      exportModes: { comments: 'Kommentare', text: 'Text', omit: 'Weglassen' },
      showInPlay: 'Story-Cues im Spielmodus standardmäßig zeigen',
      preview: 'Ein stilles Zimmer. Jemand schreibt.',
    },
  },
  crossFile: {
    includes: {
      rootUnsaved: 'Speichere das Tessmarch-Hauptdokument, bevor du externe Einbindungen nutzt.',
      invalidPath: 'Ungültiger Pfad für externe Einbindung. Verwende ::#include/"relativer/pfad.md".',
      readFailed: 'Eingebundene Tessmarch-Datei konnte nicht gelesen werden: {{path}}',
      invalidDocument: 'Die eingebundene Markdown-Datei enthält keine Tessmarch-Boards: {{path}}',
      cycle: 'Zyklus externer Einbindungen: {{chain}}',
      playFailed: 'Externe Einbindungen für den Spielmodus konnten nicht geladen werden.',
    },
    linkedCardMissing: 'Verknüpfte Karte wurde nicht gefunden',
    openFailed: 'Datei konnte nicht geöffnet werden: {{message}}',
  },
};
