export * from './labels';
export * from './platform';
export * from './geometry';
export * from './pin';
export { bringWindowToFront } from './raise';
export { syncWindowMenuEntry } from './windowMenu';
export {
  openDocumentWindow,
  openNewWindow,
  findDocumentWindow,
  focusDocumentWindow,
  focusWindowByLabel,
  applyWindowGeometry,
} from './documentWindows';
export type { DocumentNavigation, OpenDocumentWindowOptions, RestoreState } from './documentWindows';
export { openCompositionWindow } from './compositionWindow';
export type { CompositionTarget } from './compositionWindow';
export { openPlayWindow, closePlayWindow, sendToPlayWindow, isPlayWindowOpen } from './playWindow';
export { openStoryGraphWindow, syncStoryGraphWindows } from './storyGraphWindows';
export type { StoryGraphPayload, StoryGraphBoard, StoryGraphColumn } from './storyGraphSync';
export { openCompanionWindow } from './companionWindow';
export { openCountInspectorWindow } from './countInspectorWindow';
export { openPlotWindow, openPdfWindow, openMermaidWindow } from './viewerWindows';
export type { ViewerOptions } from './viewerWindows';
export { openExportPreviewWindow, readExportPreviewPayload } from './exportPreviewWindow';
export { usePinnedWindow } from './usePinnedWindow';
export { WindowPinButton } from './WindowPinButton';
export { pinPaletteCommand, PIN_CONTRIBUTION_ID } from './pinPaletteCommand';
