// Deutsche Texte der Story-Werkzeuge auf der Karte.
import type { storyToolsEn } from './storyToolsEn';

export const storyToolsDe: typeof storyToolsEn = {
  apply: {
    draftConflict: 'Löse zuerst den Konflikt im Quellfeld, bevor du diese Eigenschaft anwendest. Dein Entwurf bleibt erhalten.',
    loading: 'Die Karte lädt noch. Versuche es erneut, sobald sie bereit ist.',
    dependsOnMove: 'Diese neue Szene hängt von einer noch nicht übernommenen Verschiebung ab. Prüfe die Struktur und wiederhole dann diese zurückgehaltene Aktion.',
    refused: 'Das Dokument hat diese Story-Änderung nicht übernommen. Die Aktion bleibt erhalten; versuche es erneut.',
    appliedWithWarnings: 'Änderungen übernommen. Schreib weiter — Story-Warnungen ({{count}})',
    notHere: 'Diese Aktion ist in diesem Container nicht verfügbar. Wähle eine Szenenspalte zum Erstellen; leere Gruppen gehören direkt in Spalten.',
  },
  analysis: {
    checking: 'Wird geprüft…',
    preparing: 'Story-Verbindungen und Diagnosen werden vorbereitet… Du kannst navigieren und Text bearbeiten.',
    loadFailed: 'Die Story-Analyse konnte nicht geladen werden.',
    retry: 'Story-Analyse erneut versuchen',
  },
  connect: {
    typeLabel: 'Typ',
    titleLabel: 'Titel',
    create: 'Erstellen',
    types: { scene: 'Szene', choice: 'Wahl', ending: 'Ende' },
    edgeTools: 'Verbindungswerkzeuge',
    createTitle: 'Verbundene Karte erstellen',
    endingNote: 'Eine Fortsetzung macht aus diesem Ende eine Szene.',
    portTaken: 'Dieser Anschluss gehört schon zu einer anderen Wahl. Lass auf der Karte selbst los, um die Verbindung zu verschieben, ohne diese Wahl zu ersetzen.',
    editCaption: 'Beschriftung bearbeiten…',
    disconnect: 'Trennen',
    reveal: 'Verbundene Karten zeigen',
    captionTitle: 'Kartenbeschriftung',
    captionHelp: 'Gib dieser Verbindung einen Namen auf der Karte. Leer lassen für die automatische Beschriftung. Spielerwahl und Story-Logik bleiben gleich.',
    captionReset: 'Automatisch verwenden',
    pathBadge: 'Story-Pfad: {{positions}}',
    possibleNext: 'Mögliches nächstes Ergebnis — wähle eine Route in der Linearansicht oder klicke auf ihre Kante.',
  },
  sequence: {
    title: 'In Lesereihenfolge verbinden…',
    tooFew: 'Wähle mindestens zwei geeignete Passagen oder eine Spalte bzw. Gruppe.',
    more: '{{count}} weitere Passagen folgen in derselben Lesereihenfolge.',
  },
  commands: {
    addScene: 'Story Map: Szene hinzufügen',
    newScene: 'Neue Szene',
    pattern: 'Story Map: Verzweigungsmuster hinzufügen',
    rejoin: 'Ausgewählte Zweige zusammenführen',
    storyStart: 'Story Map: Story beginnt hier',
    cardType: {
      standard: 'Kartentyp: Normale Karte',
      scene: 'Kartentyp: Szene',
      choice: 'Kartentyp: Wahl',
      ending: 'Kartentyp: Ende',
      note: 'Kartentyp: Autorennotiz',
    },
  },
  health: {
    summary: 'Story-Zustand · {{errors}} Fehler · {{warnings}} Warnungen · {{info}} Hinweise',
    empty: 'Keine Story-Probleme gefunden.',
    showCards: 'Betroffene Karten zeigen ({{count}})',
    status: '{{errors}} Fehler · {{warnings}} Warnungen',
  },
};
