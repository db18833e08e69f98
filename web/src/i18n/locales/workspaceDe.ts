// German texts of the workspace window, its surfaces and the welcome screen.
import type { workspaceTextsEn } from './workspaceEn';

type Texts<T> = { [K in keyof T]: T[K] extends string ? string : Texts<T[K]> };

export const workspaceTextsDe: Texts<typeof workspaceTextsEn> = {
  workspace: {
    title: 'Dokumente',
    backTo: 'Zurück zu {{name}}',
    currentDocument: 'Aktuelles Dokument',
    noDocument: 'Kein Dokument geöffnet',
    readOnlyBadge: 'Schreibgeschützt',
    sessionSection: 'Sitzung',
    sessionPreviews: 'Vorschauen der Sitzung',
    sessionBadge: 'Sitzung',
    recentSection: 'Zuletzt geöffnet',
    openAnother: 'Andere Datei öffnen…',
    board: 'Board',
    boards: 'Boards',
    toasts: {
      openFailed: 'Das Dokument konnte nicht geöffnet werden: {{message}}',
      finishEditsFirst: 'Beende oder verwirf die Bearbeitung der Karte, bevor du das Dokument wechselst.',
      resolveConflictFirst: 'Löse den Dateikonflikt, bevor du das Dokument wechselst.',
      readOnlyChangesBlock:
        'Dieses schreibgeschützte Dokument hat Änderungen, die nicht gespeichert werden können. Speichere zuerst eine Kopie oder verwirf sie.',
      saveFailedBeforeSwitch: 'Das Dokument konnte vor dem Wechsel nicht gespeichert werden und bleibt geöffnet.',
      openedReadOnlyLocked: 'Diese Datei scheint anderswo geöffnet zu sein und wurde deshalb schreibgeschützt geöffnet.',
      previewUnavailable: 'Diese Vorschau kann hier nicht gezeigt werden.',
      internalLinkTargetMissing: 'Die verlinkte Karte gibt es in diesem Dokument nicht mehr.',
    },
  },
  welcome: {
    subtitle: 'Öffne eine Markdown-Datei, ein zuletzt genutztes Board oder beginne neu mit einer neuen Datei.',
    themeToggle: 'Modus wechseln: {{mode}}',
    openRecent: 'Zuletzt geöffnet',
    noRecentFile: 'Noch keine zuletzt geöffnete Datei',
    noRecentAria: 'Noch keine zuletzt geöffnete Datei vorhanden',
    openRecentAria: 'Zuletzt geöffnete Datei {{fileName}} öffnen',
    openRecentMenuAria: 'Zuletzt geöffnete Dateien anzeigen',
    recentMenuTitle: 'Zuletzt geöffnete Dateien',
    recentSortAria: 'Sortierung der zuletzt geöffneten Dateien',
    recentSortLastOpened: 'Zuletzt geöffnet',
    recentSortName: 'Name',
    openRecentInNewWindow: 'Neues Fenster',
    openFile: 'Datei öffnen',
    openFileAria: 'Eine vorhandene Markdown-Datei öffnen',
    newFile: 'Neue Datei',
    newFileAria: 'Eine neue Markdown-Datei anlegen',
    readOnlyTitle: 'Dateien schreibgeschützt öffnen',
    readOnlyEnabledTitle: 'Schreibschutz aktiv – klicken, um Bearbeiten zu erlauben',
    readOnlyDisabledTitle: 'Vorhandene Dateien schreibgeschützt öffnen',
    createFailed: 'Die neue Datei konnte nicht angelegt werden',
  },
  loadProgress: {
    fallbackName: 'Dokument',
    phase: {
      reading: 'Datei wird gelesen',
      parsing: 'Boards und Karten werden gelesen',
      rendering: 'Ansicht wird vorbereitet',
    },
    hint: 'Große Dokumente brauchen einen Moment zum Öffnen.',
  },
  surface: {
    playModeTitle: 'Spielmodus',
    resizePanel: 'Panelbreite ändern',
    resizeSurface: 'Größe ändern',
    sheetHandle: 'Blatthöhe ändern',
    utility: {
      read: 'Leseansicht',
      countInspector: 'Zählungsinspektor',
    },
  },
  header: {
    toasts: {
      openFileFailed: 'Datei konnte nicht geöffnet werden: {{message}}',
    },
  },
  session: {
    saveWorkspaceTitle: 'Arbeitsbereich speichern',
  },
  storyGraph: {
    dialogTitle: 'Story-Graph: {{name}}',
  },
  composition: {
    title: '{{column}} — {{board}}',
    waiting: 'Komposition wird vorbereitet…',
    workspace: {
      navigation: 'Globales Zen',
    },
  },
  exportPreview: {
    title: 'Exportvorschau',
    paginating: 'Seiten werden umbrochen…',
  },
};
