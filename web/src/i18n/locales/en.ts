// English texts: the reference key tree that every other language mirrors.
import { helpEn } from './helpEn';
import { playEn } from './playEn';
import { playShellEn } from './playShellEn';
import { exportEn } from './exportEn';
import { workspaceTextsEn } from './workspaceEn';
import { cardsEn } from './cardsEn';
import { toolsEn } from './toolsEn';
import { countsEn } from './countsEn';
import { projectsCommandsEn, projectsWelcomeEn } from './projectsEn';
import { settingsEn } from './settingsEn';
import { headingOutlineEn } from './headingOutlineEn';
import { sessionEn } from './sessionEn';
import { storyMapEn } from './storyMapEn';
import { storyToolsEn } from './storyToolsEn';
import { storyPanelsEn } from './storyPanelsEn';
import { themeEn } from './themeEn';
import { importEn } from './importEn';
import { docxExportEn } from './docxExportEn';
import { mediaEn } from './mediaEn';
import { viewersEn } from './viewersEn';
import { storyExportEn } from './storyExportEn';
import { storyGraphViewEn } from './storyGraphViewEn';
import { boardAppConfirmEn, boardAppToastsEn, boardCommonEn, boardTextsEn } from './boardEn';

import { aiPromptsPaletteEn } from './aiPromptsEn';

export const en = {
  common: {
    ...boardCommonEn,
    appName: 'VantreQuill:Tessmarch',
    cancel: 'Cancel',
    close: 'Close',
    save: 'Save',
    delete: 'Delete',
    search: 'Search',
    board: 'Board',
    boards: 'Boards',
    column: 'Column',
    columns: 'Columns',
    cardCount_one: '{{count}} card',
    cardCount_other: '{{count}} cards',
    lightMode: 'light',
    darkMode: 'dark',
  },
  window: {
    openFileInNewWindow: 'Open file in a new window',
    newWindow: 'New Window',
    loading: 'Loading…',
    placeholder: '{{name}} is not available yet.',
    roles: {
      main: 'Main window',
      document: 'Document window',
      companion: 'Read View',
      composition: 'Composition',
      play: 'Play Mode',
      plot: 'Plot Preview',
      pdf: 'PDF Preview',
      mermaid: 'Mermaid Diagram',
      storyGraph: 'Story graph',
      exportPreview: 'Export preview',
      countInspector: 'Count inspector',
    },
    titles: {
      pdfFile: 'PDF {{filename}}',
      storyGraph: 'gitGraph {{name}}',
    },
  },
  windowPin: {
    pin: 'Pin on top',
    unpin: 'Unpin',
  },
  viewOptions: {
    ...cardsEn.viewOptions,
    columnOverrides: '{{count}} column override',
    columnOverrides_other: '{{count}} column overrides',
  },
  cardContent: {
    linkOpenFailed: 'Could not open link: {{reason}}',
    textNotShown: ' … and {{count}} more characters, not shown here',
    markdownImage: 'Markdown image',
    loadingCrossFile: 'Loading cross-file source…',
    openPdf: 'Open PDF {{filename}}',
    loadingPdf: 'Loading PDF...',
    pdfFailed: 'Could not show {{filename}}',
    mermaid: 'Mermaid',
    openMermaid: 'Open Mermaid diagram',
    renderingMermaid: 'Rendering Mermaid diagram...',
    mermaidDialogTitle: 'Mermaid Diagram',
    plot: 'Plot',
    openPlot: 'Open plot',
    renderingPlot: 'Rendering plot...',
    plotWindowTitle: 'Plot Preview',
    pdfDialogTitle: 'PDF {{filename}}',
    loadingMermaid: 'Loading diagram...',
    loadingPlot: 'Loading plot...',
    asset: {
      preparing: 'Loading…',
      unavailable: 'Media files are not available yet',
      missing: 'File not found',
      offline: 'Offline — cannot download',
      failed: 'Download failed',
      permissionRequired: 'Folder access needed',
      retry: 'Retry',
    },
    audio: {
      play: 'Play {{filename}}',
      pause: 'Pause {{filename}}',
      stop: 'Stop {{filename}}',
      volume: 'Volume of {{filename}}',
      position: 'Position',
      unsupported: 'Cannot play {{filename}} in the app (unsupported format)',
      unavailable: 'Audio playback is not available yet',
      failed: 'Could not play {{filename}}: {{message}}',
    },
    instance: {
      card: 'Card instance',
      block: 'Block instance',
      openSource: 'open source',
      crossFile: 'Cross-file instance — open the source document to view',
      sectionNotFound: 'Instance section not found',
      sourceNotFound: 'Instance source not found',
      circular: 'Circular instance reference',
    },
    lightbox: {
      dialog: 'Image',
      close: 'Close',
      menu: 'Image actions',
      openInFinder: 'Open in Finder',
      openInExplorer: 'Open in Explorer',
      openInFiles: 'Open in Files',
      openInFileManager: 'Open in file manager',
      copyImage: 'Copy image',
      copied: 'Copied',
      copyFailed: 'Could not copy',
    },
    fold: {
      toggle: 'Show or hide {{title}}',
    },
  },
  assetAccess: {
    bannerLabel: 'Assets in this document need folder access',
    bannerAction: 'Allow access to assets',
    dialogTitle: 'Allow access to the document folder',
    dialogMessage:
      'Tessmarch needs one-time access to the folder that contains "{{fileName}}" so it can load and manage the assets folder next to it. In the picker, choose the folder "{{folderName}}".',
    dialogInvalidSelection:
      'The selected folder does not contain this document. Choose the folder that holds the document and its assets folder.',
    notNow: 'Not Now',
    choose: 'Choose Folder…',
  },
  assetState: {
    downloading: 'Downloading…',
    missing: 'File not found',
    offline: 'Offline — cannot download',
    failed: 'Download failed',
    permissionRequired: 'Folder access needed',
    refused: 'Not shown: outside the asset folder',
    refusedOutside: 'Not shown: the path leads outside the asset folder',
    refusedAbsolute: 'Not shown: an absolute path is not allowed; name the file inside the asset folder',
    retry: 'Retry',
    allowAccess: 'Allow access',
  },
  app: {
    confirm: boardAppConfirmEn,
    toasts: {
      ...boardAppToastsEn,
      autoSaveFailed: 'Auto-save failed: {{message}}',
      saveFailed: 'Save failed: {{message}}',
      fileChangedExternally: 'File changed externally - reloaded',
      saveConflict: 'Save paused because the file changed on disk',
      externalChangeConflict: 'File changed on disk - reload paused to protect your in-app changes',
      separateCopySaved: 'Saved a separate copy. The original file was not overwritten.',
      storyMapCopyFailed: 'Document saved; Story Map could not be copied: {{message}}',
      backupSaveBlocked: 'Backup failed, so the file was not overwritten: {{message}}',
      unplacedTextBackedUp:
        'This file held text outside its boards, columns and cards. The saved file no longer has it; the backup made before the save keeps it.',
      copyWouldReplaceOriginal: 'Choose another name: a copy cannot replace the document it was made from.',
      unsupportedAssetDrop: 'Files can only be dropped onto a card or column.',
      windowReloaded: 'The window stopped unexpectedly and was reloaded.',
      windowReloadedLost: 'Changes to {{name}} that auto-save had not written yet are lost.',
      windowReloadedAgain: 'Its document was not opened again, because the window had stopped shortly before too.',
      frontMatterKept:
        'The settings block at the top of this file could not be read ({{reason}}). Settings use their defaults for now; the block is saved back as it stands until you change a setting.',
      frontMatterReason: {
        notYaml: 'it is not valid YAML settings',
        aliasLimit: 'it repeats more aliases than the reader allows',
        unterminated: 'it has no closing --- line',
      },
    },
    errors: {
      openMarkerUnchanged: 'The open marker of the file could not be changed.',
    },
    backupFailed: {
      title: 'Backup Failed',
      message: 'The app could not create a backup before saving, so the original file was not overwritten.',
      cancel: 'Cancel',
      saveCopy: 'Save a copy',
      saveAnyway: 'Save anyway',
    },
    dialogs: {
      markdownFilter: 'Markdown',
    },
  },
  help: helpEn,
  export: exportEn,
  ...workspaceTextsEn,
  storyGraph: { ...workspaceTextsEn.storyGraph, ...playEn.storyGraph, view: storyGraphViewEn },
  playMode: { ...playEn.playMode, ...playShellEn.playMode },
  playEditor: playEn.playEditor,
  // After the workspace's texts: the header texts here include the ones it shows.
  ...boardTextsEn,
  contextMenu: cardsEn.contextMenu,
  itemCard: cardsEn.itemCard,
  cardMenu: cardsEn.cardMenu,
  cardEditor: cardsEn.cardEditor,
  readView: cardsEn.readView,
  ...toolsEn,
  ...countsEn,
  session: sessionEn,
  ...storyMapEn,
  storyTools: storyToolsEn,
  storyPanels: storyPanelsEn,
  ...themeEn,
  ...importEn,
  ...docxExportEn,
  ...mediaEn,
  settings: settingsEn,
  headingOutline: headingOutlineEn,
  ...viewersEn,
  ...storyExportEn,
  welcome: { ...workspaceTextsEn.welcome, ...projectsWelcomeEn },
  commandPalette: { ...toolsEn.commandPalette, aiPrompts: aiPromptsPaletteEn, commands: { ...toolsEn.commandPalette.commands, ...projectsCommandsEn } },
};

// Every language has the same keys; each text is a string.
type Texts<T> = { [K in keyof T]: T[K] extends string ? string : Texts<T[K]> };
export type TranslationTable = Texts<typeof en>;
