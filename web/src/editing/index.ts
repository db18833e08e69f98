// Document editing: every change to boards, columns and cards, as pure functions that keep the
// document's invariants. The window's reducer calls `applyDocumentAction` and records undo.
export type * from './actions';
export { applyDocumentAction, DOCUMENT_EDIT_ACTION_TYPES, isDocumentEditAction } from './applyDocumentAction';
export { applyMapActions, MAP_ACTION_TYPES } from './mapActions';
export { sortColumnItems, sortBoardItems, sortBoardsAlpha } from './sorting';
export { uniqueBoardName, uniqueColumnName, boardNameBase } from './names';
export { planOutlineMove, canPlaceOutline, planOutlineDelete, type OutlinePlan } from './outlineMove';
export { planOutlineKeyboard } from './outlineKeyboard';
export { planSectionMove } from './sectionMove';
export { refreshChoiceCaptions, renewSceneIds, type ChangedCard } from './playTags';
export { recomputeDocumentSelection, type DocumentSelection } from './selection';
