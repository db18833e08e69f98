// The story map's batches: several allowed actions applied as one step, or none at all.
import { normalizeDocumentSettings, type Board, type BoardDocument, type DocumentSettings } from '../document';
import type { ApplyResult, EditContext, MapAction } from './actions';
import { applyDocumentAction } from './applyDocumentAction';

export const MAP_ACTION_TYPES: ReadonlySet<MapAction['type']> = new Set<MapAction['type']>([
  'ADD_BOARD', 'ADD_COLUMN', 'RENAME_COLUMN', 'DELETE_COLUMN', 'MOVE_ITEM', 'PASTE_COLUMN', 'REORDER_COLUMNS',
  'REORDER_BOARDS', 'EDIT_ITEM', 'INSERT_ITEM', 'DELETE_ITEM', 'UNGROUP_ITEM', 'UPDATE_BOARD_SETTINGS', 'UPDATE_SETTINGS',
]);

/**
 * Applies the actions in order as one change. Nothing is applied when the document changed since
 * the map saw it, when an action is not on the allow-list (a column may only be deleted while it
 * is empty), or when any action is refused.
 */
export function applyMapActions(
  document: BoardDocument,
  actions: readonly MapAction[],
  expectedBoards: readonly Board[],
  expectedSettings?: DocumentSettings,
  context: EditContext = {},
): ApplyResult {
  if (context.readOnly || context.fileConflict) return { document, applied: false, reason: 'readOnly' };
  if (expectedBoards !== document.boards || (expectedSettings !== undefined && expectedSettings !== document.settings)) {
    return { document, applied: false, reason: 'changed' };
  }
  if (!Array.isArray(actions) || actions.some((a) => !a || !MAP_ACTION_TYPES.has(a.type))) {
    return { document, applied: false, reason: 'notAllowed' };
  }
  let current = document;
  for (const action of actions) {
    if (action.type === 'UPDATE_SETTINGS') {
      current = { ...current, settings: normalizeDocumentSettings({ ...current.settings, ...(action.settings ?? {}) }) };
      continue;
    }
    if (action.type === 'DELETE_COLUMN') {
      const column = current.boards[action.boardIndex]?.columns[action.columnIndex];
      if (column && column.items.length > 0) return { document, applied: false, reason: 'notAllowed' };
    }
    const result = applyDocumentAction(current, action, context);
    if (!result.applied && result.reason !== undefined) return { document, applied: false, reason: result.reason };
    current = result.document;
  }
  const boardsChanged = current.boards !== document.boards;
  if (!boardsChanged && current.settings === document.settings) return { document, applied: false };
  return boardsChanged ? { document: current, applied: true } : { document: current, applied: true, recordUndo: false };
}
