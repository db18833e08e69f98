// The board: columns with their cards, selection, drag and drop and the board surface. The surface
// itself loads on first use; the rules below are light.
export { BoardSurface, preloadBoardSurface, usePreloadBoardSurface } from './LazyBoardSurface';
export type { BoardSurfaceProps, MainView } from './BoardSurface';
export { dispatchBoard, useBoard, useBoardReducers, useSelectionUpkeep, installBoardReducers, editingLocked, type BoardAction } from './boardDispatch';
export * from './model/selection';
export * from './model/dropTargets';
export { resolveCardDrop, isSamePlace, locateItem, type DropDestination, type CardBox } from './model/dropResolution';
export { dropActions } from './model/dropActions';
export { readColumnClipboard, writeColumnClipboard, clearColumnClipboard, COLUMN_CLIPBOARD_KEY, type ColumnClipboard } from './model/columnClipboard';
export { columnLimit, doneColumnIndex, referenceColumnIndex, archiveColumnIndex, widthPixels, nextWidthPreset, presetForWidth } from './model/columnFacts';
export { layoutClassFor, type LayoutClass } from './layoutClass';
