import type { TranslationTable } from './en';
import { helpDe } from './helpDe';
import { playDe } from './playDe';
import { playShellDe } from './playShellDe';
import { exportDe } from './exportDe';
import { workspaceTextsDe } from './workspaceDe';
import { cardsDe } from './cardsDe';
import { toolsDe } from './toolsDe';
import { countsDe } from './countsDe';
import { projectsCommandsDe, projectsWelcomeDe } from './projectsDe';
import { settingsDe } from './settingsDe';
import { headingOutlineDe } from './headingOutlineDe';
import { sessionDe } from './sessionDe';
import { storyMapDe } from './storyMapDe';
import { storyToolsDe } from './storyToolsDe';
import { storyPanelsDe } from './storyPanelsDe';
import { themeDe } from './themeDe';
import { importDe } from './importDe';
import { docxExportDe } from './docxExportDe';
import { mediaDe } from './mediaDe';
import { viewersDe } from './viewersDe';
import { storyExportDe } from './storyExportDe';
import { storyGraphViewDe } from './storyGraphViewDe';
import { boardAppConfirmDe, boardAppToastsDe, boardCommonDe, boardTextsDe } from './boardDe';

import { aiPromptsPaletteDe } from './aiPromptsDe';

export const de: TranslationTable = {
  common: {
    ...boardCommonDe,
    appName: 'VantreQuill:Tessmarch',
    cancel: 'Abbrechen',
    close: 'Schließen',
    save: 'Speichern',
    delete: 'Löschen',
    search: 'Suchen',
    board: 'Board',
    boards: 'Boards',
    column: 'Spalte',
    columns: 'Spalten',
    cardCount_one: '{{count}} Karte',
    cardCount_other: '{{count}} Karten',
    lightMode: 'Hell',
    darkMode: 'Dunkel',
  },
  window: {
    openFileInNewWindow: 'Datei in neuem Fenster öffnen',
    newWindow: 'Neues Fenster',
    loading: 'Wird geladen …',
    placeholder: '{{name}} ist noch nicht verfügbar.',
    roles: {
      main: 'Hauptfenster',
      document: 'Dokumentfenster',
      companion: 'Leseansicht',
      composition: 'Komposition',
      play: 'Spielmodus',
      plot: 'Plot-Vorschau',
      pdf: 'PDF-Vorschau',
      mermaid: 'Mermaid-Diagramm',
      storyGraph: 'Story-Graph',
      exportPreview: 'Exportvorschau',
      countInspector: 'Zählinspektor',
    },
    titles: {
      pdfFile: 'PDF {{filename}}',
      storyGraph: 'gitGraph {{name}}',
    },
  },
  windowPin: {
    pin: 'Im Vordergrund halten',
    unpin: 'Lösen',
  },
  viewOptions: {
    ...cardsDe.viewOptions,
    columnOverrides: '{{count}} Spaltenanpassung',
    columnOverrides_other: '{{count}} Spaltenanpassungen',
  },
  cardContent: {
    linkOpenFailed: 'Link konnte nicht geöffnet werden: {{reason}}',
    textNotShown: ' … und {{count}} weitere Zeichen, hier nicht angezeigt',
    markdownImage: 'Markdown-Bild',
    loadingCrossFile: 'Quelle aus anderer Datei wird geladen…',
    openPdf: 'PDF {{filename}} öffnen',
    loadingPdf: 'PDF wird geladen...',
    pdfFailed: '{{filename}} kann nicht angezeigt werden',
    mermaid: 'Mermaid',
    openMermaid: 'Mermaid-Diagramm öffnen',
    renderingMermaid: 'Mermaid-Diagramm wird gezeichnet...',
    mermaidDialogTitle: 'Mermaid-Diagramm',
    plot: 'Plot',
    openPlot: 'Plot öffnen',
    renderingPlot: 'Plot wird gezeichnet...',
    plotWindowTitle: 'Plot-Vorschau',
    pdfDialogTitle: 'PDF {{filename}}',
    loadingMermaid: 'Diagramm wird geladen...',
    loadingPlot: 'Plot wird geladen...',
    asset: {
      preparing: 'Wird geladen…',
      unavailable: 'Mediendateien sind noch nicht verfügbar',
      missing: 'Datei nicht gefunden',
      offline: 'Offline — Download nicht möglich',
      failed: 'Download fehlgeschlagen',
      permissionRequired: 'Ordnerzugriff erforderlich',
      retry: 'Erneut versuchen',
    },
    audio: {
      play: '{{filename}} abspielen',
      pause: '{{filename}} anhalten',
      stop: '{{filename}} stoppen',
      volume: 'Lautstärke von {{filename}}',
      position: 'Position',
      unsupported: '{{filename}} kann in der App nicht abgespielt werden (nicht unterstütztes Format)',
      unavailable: 'Audiowiedergabe ist noch nicht verfügbar',
      failed: '{{filename}} kann nicht abgespielt werden: {{message}}',
    },
    instance: {
      card: 'Karteninstanz',
      block: 'Blockinstanz',
      openSource: 'Quelle öffnen',
      crossFile: 'Instanz aus anderer Datei — öffne das Quelldokument, um sie zu sehen',
      sectionNotFound: 'Abschnitt der Instanz nicht gefunden',
      sourceNotFound: 'Quelle der Instanz nicht gefunden',
      circular: 'Zirkuläre Instanzreferenz',
    },
    lightbox: {
      dialog: 'Bild',
      close: 'Schließen',
      menu: 'Bildaktionen',
      openInFinder: 'Im Finder öffnen',
      openInExplorer: 'Im Explorer öffnen',
      openInFiles: 'In Dateien öffnen',
      openInFileManager: 'Im Dateimanager öffnen',
      copyImage: 'Bild kopieren',
      copied: 'Kopiert',
      copyFailed: 'Kopieren fehlgeschlagen',
    },
    fold: {
      toggle: '{{title}} ein- oder ausblenden',
    },
  },
  assetAccess: {
    bannerLabel: 'Assets in diesem Dokument benötigen Ordnerzugriff',
    bannerAction: 'Zugriff auf Assets erlauben',
    dialogTitle: 'Zugriff auf den Dokumentordner erlauben',
    dialogMessage:
      'Tessmarch benötigt einmalig Zugriff auf den Ordner, der „{{fileName}}“ enthält, damit es den Assets-Ordner daneben laden und verwalten kann. Wähle in der Auswahl den Ordner „{{folderName}}“.',
    dialogInvalidSelection:
      'Der gewählte Ordner enthält dieses Dokument nicht. Wähle den Ordner, der das Dokument und seinen Assets-Ordner enthält.',
    notNow: 'Nicht jetzt',
    choose: 'Ordner wählen…',
  },
  assetState: {
    downloading: 'Wird heruntergeladen…',
    missing: 'Datei nicht gefunden',
    offline: 'Offline – Download nicht möglich',
    failed: 'Download fehlgeschlagen',
    permissionRequired: 'Ordnerzugriff erforderlich',
    refused: 'Nicht angezeigt: außerhalb des Asset-Ordners',
    refusedOutside: 'Nicht angezeigt: der Pfad führt aus dem Asset-Ordner hinaus',
    refusedAbsolute: 'Nicht angezeigt: ein absoluter Pfad ist nicht erlaubt; nenne die Datei im Asset-Ordner',
    retry: 'Erneut versuchen',
    allowAccess: 'Zugriff erlauben',
  },
  app: {
    confirm: boardAppConfirmDe,
    toasts: {
      ...boardAppToastsDe,
      autoSaveFailed: 'Automatisches Speichern fehlgeschlagen: {{message}}',
      saveFailed: 'Speichern fehlgeschlagen: {{message}}',
      fileChangedExternally: 'Datei wurde extern geändert – neu geladen',
      saveConflict: 'Speichern angehalten, weil sich die Datei auf dem Datenträger geändert hat',
      externalChangeConflict:
        'Datei auf dem Datenträger geändert – Neuladen angehalten, um deine Änderungen in der App zu schützen',
      separateCopySaved: 'Eine separate Kopie wurde gespeichert. Die Originaldatei wurde nicht überschrieben.',
      storyMapCopyFailed: 'Dokument gespeichert; die Story Map konnte nicht kopiert werden: {{message}}',
      backupSaveBlocked: 'Die Sicherung ist fehlgeschlagen, daher wurde die Datei nicht überschrieben: {{message}}',
      unplacedTextBackedUp:
        'Diese Datei enthielt Text außerhalb ihrer Boards, Spalten und Karten. Die gespeicherte Datei enthält ihn nicht mehr; die vor dem Speichern angelegte Sicherung bewahrt ihn.',
      copyWouldReplaceOriginal: 'Wähle einen anderen Namen: Eine Kopie kann das Dokument, aus dem sie entsteht, nicht ersetzen.',
      unsupportedAssetDrop: 'Dateien lassen sich nur auf eine Karte oder Spalte ziehen.',
      windowReloaded: 'Das Fenster wurde unerwartet beendet und neu geladen.',
      windowReloadedLost: 'Änderungen an {{name}}, die das automatische Speichern noch nicht geschrieben hatte, sind verloren.',
      windowReloadedAgain: 'Sein Dokument wurde nicht wieder geöffnet, weil das Fenster kurz zuvor schon einmal beendet wurde.',
      frontMatterKept:
        'Der Einstellungsblock am Anfang dieser Datei konnte nicht gelesen werden ({{reason}}). Bis auf Weiteres gelten die Standardeinstellungen; der Block wird unverändert zurückgeschrieben, bis du eine Einstellung änderst.',
      frontMatterReason: {
        notYaml: 'er enthält keine gültigen YAML-Einstellungen',
        aliasLimit: 'er wiederholt mehr Aliase, als der Leser erlaubt',
        unterminated: 'ihm fehlt die schließende Zeile ---',
      },
    },
    errors: {
      openMarkerUnchanged: 'Die Öffnungsmarkierung der Datei konnte nicht geändert werden.',
    },
    backupFailed: {
      title: 'Sicherung fehlgeschlagen',
      message:
        'Die App konnte vor dem Speichern keine Sicherung anlegen, daher wurde die Originaldatei nicht überschrieben.',
      cancel: 'Abbrechen',
      saveCopy: 'Kopie speichern',
      saveAnyway: 'Trotzdem speichern',
    },
    dialogs: {
      markdownFilter: 'Markdown',
    },
  },
  help: helpDe,
  export: exportDe,
  ...workspaceTextsDe,
  storyGraph: { ...workspaceTextsDe.storyGraph, ...playDe.storyGraph, view: storyGraphViewDe },
  playMode: { ...playDe.playMode, ...playShellDe.playMode },
  playEditor: playDe.playEditor,
  // After the workspace's texts: the header texts here include the ones it shows.
  ...boardTextsDe,
  contextMenu: cardsDe.contextMenu,
  itemCard: cardsDe.itemCard,
  cardMenu: cardsDe.cardMenu,
  cardEditor: cardsDe.cardEditor,
  readView: cardsDe.readView,
  ...toolsDe,
  ...countsDe,
  session: sessionDe,
  ...storyMapDe,
  storyTools: storyToolsDe,
  storyPanels: storyPanelsDe,
  ...themeDe,
  ...importDe,
  ...docxExportDe,
  ...mediaDe,
  settings: settingsDe,
  headingOutline: headingOutlineDe,
  ...viewersDe,
  ...storyExportDe,
  welcome: { ...workspaceTextsDe.welcome, ...projectsWelcomeDe },
  commandPalette: { ...toolsDe.commandPalette, aiPrompts: aiPromptsPaletteDe, commands: { ...toolsDe.commandPalette.commands, ...projectsCommandsDe } },
};
