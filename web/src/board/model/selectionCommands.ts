// The commands of a card selection, planned from the window's state: which are offered, and the
// reducer actions and toasts each one gives.
import type { Board, Card } from '../../document';
import type { DocumentWindowState } from '../../document-state';
import type { DocumentEditAction } from '../../editing';
import { archiveColumnIndex, doneColumnIndex } from './columnFacts';
import { isMultiColumn, readSelection, selectedCount, selectedIds, type CardSelection } from './selection';

export type SelectionEffect =
  | { kind: 'dispatch'; action: DocumentEditAction | { type: 'CLEAR_SELECTION' } }
  | { kind: 'toast'; key: string; values?: Record<string, unknown> }
  | { kind: 'confirmDelete'; count: number }
  | { kind: 'copyCards' }
  | { kind: 'copyText'; text: string }
  | { kind: 'cut' };

/** Commands that a selection spanning several columns still offers. */
const ACROSS_COLUMNS = new Set(['copyCards', 'copyText', 'clear', 'aiAsk']);
/** Commands that do not change the document. */
const READ_ONLY = new Set(['copyCards', 'copyText', 'clear', 'aiAsk']);
/** Commands of features not in this build yet. */
export const UNAVAILABLE_SELECTION_COMMANDS = new Set(['aiEdit', 'aiAsk', 'editText']);

export interface SelectionInfo {
  selection: CardSelection;
  board: Board;
  cards: Card[];
  multiColumn: boolean;
  count: number;
  /** Every selected card is a plain card outside any group. */
  allPlainTopLevel: boolean;
  /** No selected card heads a group or belongs to one. */
  groupable: boolean;
  allCollapsed: boolean;
  inArchive: boolean;
  doneColumn: number;
  archiveColumn: number;
}

export function selectionInfo(state: Pick<DocumentWindowState, 'boards' | 'selection'>): SelectionInfo | null {
  const selection = readSelection(state.selection);
  const board = selection ? state.boards[selection.boardIndex] : undefined;
  if (!selection || !board) return null;
  const ids = new Set(selectedIds(selection));
  const cards = board.columns.flatMap((c) => c.items.filter((card) => ids.has(card.id)));
  if (cards.length === 0) return null;
  return {
    selection,
    board,
    cards,
    multiColumn: isMultiColumn(selection),
    count: selectedCount(selection),
    allPlainTopLevel: cards.every((c) => c.kind === 'card' && c.groupId === null),
    groupable: cards.every((c) => c.kind === 'card' && c.groupId === null),
    allCollapsed: cards.every((c) => c.contentCollapsed === true),
    inArchive: board.columns[selection.columnIndex]?.isArchive === true,
    doneColumn: doneColumnIndex(board),
    archiveColumn: archiveColumnIndex(board),
  };
}

export function selectionCommandEnabled(info: SelectionInfo, command: string, locked: boolean): boolean {
  if (UNAVAILABLE_SELECTION_COMMANDS.has(command)) return false;
  if (info.multiColumn && !ACROSS_COLUMNS.has(command)) return false;
  if (locked && !READ_ONLY.has(command)) return false;
  switch (command) {
    case 'merge':
      return info.count >= 2 && info.allPlainTopLevel;
    case 'createGroup':
      return info.groupable;
    case 'moveArchive':
      return !info.inArchive && info.archiveColumn !== -1;
    case 'moveDone':
      return info.doneColumn !== -1 && info.doneColumn !== info.selection.columnIndex;
    default:
      return true;
  }
}

export interface SelectionCommandRequest {
  command: string;
  /** The destination of `moveTo`, or the paste position. */
  columnIndex?: number;
  pasteAt?: 'top' | 'above' | 'below' | 'bottom';
}

/** The position a paste of the card clipboard goes to, relative to the selection. */
export function pasteIndex(info: SelectionInfo, at: 'top' | 'above' | 'below' | 'bottom'): number {
  const items = info.board.columns[info.selection.columnIndex]!.items;
  const ids = new Set(info.selection.itemIds);
  const indexes = items.flatMap((c, i) => (ids.has(c.id) ? [i] : []));
  if (at === 'top') return 0;
  if (at === 'bottom' || indexes.length === 0) return items.length;
  if (at === 'above') return indexes[0]!;
  let end = indexes[indexes.length - 1]! + 1;
  // After a selected group card come its members.
  while (end < items.length && items[end]!.groupId !== null && ids.has(items[end]!.groupId!)) end++;
  return end;
}

export function planSelectionCommand(info: SelectionInfo, request: SelectionCommandRequest, locked: boolean): SelectionEffect[] {
  const { command } = request;
  if (!selectionCommandEnabled(info, command, locked)) {
    if (command === 'createGroup' && !info.multiColumn && !locked) return [{ kind: 'toast', key: 'selection.toasts.nestedGroupsNotAllowed' }];
    return [];
  }
  const { selection, count } = info;
  const ids = { boardIndex: selection.boardIndex, columnIndex: selection.columnIndex, itemIds: selection.itemIds };
  const clear = { kind: 'dispatch' as const, action: { type: 'CLEAR_SELECTION' as const } };
  switch (command) {
    case 'copyCards':
      return [{ kind: 'copyCards' }];
    case 'copyText':
      return [{ kind: 'copyText', text: info.cards.map((c) => c.text).join('\n\n') }];
    case 'cut':
      return [{ kind: 'cut' }];
    case 'clear':
      return [clear];
    case 'merge':
      return [{ kind: 'dispatch', action: { type: 'MERGE_SELECTED_ITEMS', ...ids } }, clear, { kind: 'toast', key: 'selection.toasts.merged' }];
    case 'createGroup':
      return [{ kind: 'dispatch', action: { type: 'GROUP_SELECTED_ITEMS', ...ids } }, clear, { kind: 'toast', key: 'selection.toasts.grouped', values: { count } }];
    case 'duplicateSelected':
      return [{ kind: 'dispatch', action: { type: 'BATCH_DUPLICATE_ITEMS', ...ids } }, { kind: 'toast', key: 'selection.toasts.duplicated', values: { count } }];
    case 'setCollapseMarker':
      return [{ kind: 'dispatch', action: { type: 'BATCH_SET_ITEM_CONTENT_COLLAPSED', ...ids, collapsed: !info.allCollapsed } }];
    case 'moveTo':
    case 'moveDone': {
      const to = command === 'moveDone' ? info.doneColumn : request.columnIndex;
      if (to === undefined || to === selection.columnIndex || !info.board.columns[to]) return [];
      return [
        {
          kind: 'dispatch',
          action: { type: 'BATCH_MOVE_ITEMS', boardIndex: selection.boardIndex, fromColumnIndex: selection.columnIndex, toColumnIndex: to, itemIds: selection.itemIds },
        },
        clear,
        { kind: 'toast', key: 'selection.toasts.moved', values: { count } },
      ];
    }
    case 'moveArchive':
      return [{ kind: 'dispatch', action: { type: 'BATCH_ARCHIVE_ITEMS', ...ids } }, clear, { kind: 'toast', key: 'selection.toasts.movedToArchive', values: { count } }];
    case 'delete':
      return [{ kind: 'confirmDelete', count }];
    default:
      return [];
  }
}

/** The actions of a confirmed deletion. */
export function deleteSelectionActions(info: SelectionInfo): SelectionEffect[] {
  const { selection, count } = info;
  return [
    { kind: 'dispatch', action: { type: 'BATCH_DELETE_ITEMS', boardIndex: selection.boardIndex, columnIndex: selection.columnIndex, itemIds: selection.itemIds } },
    { kind: 'dispatch', action: { type: 'CLEAR_SELECTION' } },
    { kind: 'toast', key: 'selection.toasts.deleted', values: { count } },
  ];
}
