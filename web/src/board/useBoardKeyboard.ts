// The board's window-wide keys (capture phase): panels, undo and redo, read view, paste, widths,
// board digits, selection, grouping and moving between columns and cards.
import { useEffect, useRef } from 'react';
import type { ColumnWidthPreset } from '../document';
import type { DocumentSession, DocumentWindowState } from '../document-state';
import { visibleItemIndices } from '../filter';
import { boardIndexFromDigit, isApplePlatform, isPrimaryModifier, matchesShortcut, plainDigit } from '../shortcuts';
import { openNewWindow } from '../windows';
import { clipboardCardsFor, pasteCardsAction, requestItemPaste } from '../workspace-commands';
import { dispatchBoard, editingLocked, type BoardAction } from './boardDispatch';
import { activeElement, inColumnsArea, inDialogOrMenu, inInlineEditor, inSidePanel, inTextEntry, inWorkspaceTool, modalOpen } from './boardContext';
import { columnElement, focusBoardTarget } from './focusTargets';
import { ADD_COLUMN_TRIGGER } from './AddColumnSlot';
import { nextWidthPreset, regularColumnIndexes, archiveColumnIndex } from './model/columnFacts';
import { readSelection, selectedIds } from './model/selection';

export interface BoardKeyboardOptions {
  session: DocumentSession;
  enabled: boolean;
  notify: (text: string) => void;
  t: (key: string, values?: Record<string, unknown>) => string;
}

const EDITOR_CARET_KEYS = new Set(['Home', 'End']);
const WIDTH_SHORTCUTS: Array<[string, ColumnWidthPreset]> = [
  ['columnWidthVeryNarrow', 'very_narrow'],
  ['columnWidthNarrow', 'narrow'],
  ['columnWidthNormal', 'normal'],
  ['columnWidthWide', 'wide'],
];

function editorClaims(event: KeyboardEvent, apple: boolean): boolean {
  if (EDITOR_CARET_KEYS.has(event.key)) return true;
  const arrow = event.key.startsWith('Arrow');
  if (arrow && (isPrimaryModifier(event, apple) || event.altKey || event.shiftKey || event.ctrlKey || event.metaKey)) return true;
  return apple && event.ctrlKey && (event.key === 'a' || event.key === 'e');
}

function focusedCard(state: DocumentWindowState) {
  if (state.focusedItemIndex === null || state.activePanel !== 'main') return null;
  return state.boards[state.activeBoard]?.columns[state.focusedColumnIndex]?.items[state.focusedItemIndex] ?? null;
}

function visibleOf(state: DocumentWindowState, columnIndex: number): number[] {
  const column = state.boards[state.activeBoard]?.columns[columnIndex];
  return column ? visibleItemIndices(column, state.filter, state.filterMode, state.collapsedGroups) : [];
}

export function useBoardKeyboard(options: BoardKeyboardOptions): void {
  const latest = useRef(options);
  latest.current = options;

  useEffect(() => {
    const { session } = latest.current;
    const dispatch = (action: BoardAction) => dispatchBoard(session, action);
    const peek = (event: KeyboardEvent) => {
      const held = isPrimaryModifier(event);
      if (session.getState().peekModifierPressed !== held) dispatch({ type: 'SET_PEEK_MODIFIER', pressed: held });
    };
    const resetPeek = () => {
      if (session.getState().peekModifierPressed) dispatch({ type: 'SET_PEEK_MODIFIER', pressed: false });
    };

    const onKeyDown = (event: KeyboardEvent) => {
      peek(event);
      const { enabled, notify, t } = latest.current;
      if (!enabled || event.defaultPrevented || event.isComposing) return;
      const state = session.getState();
      const board = state.boards[state.activeBoard];
      if (!state.documentHandle || !board) return;
      const target = event.target instanceof Element ? event.target : null;
      const focus = activeElement();
      // A character typed into a field is the field's: no board key is a plain character there.
      const typed = event.key.length === 1 && !event.ctrlKey && !event.metaKey && !event.altKey;
      if (typed && (inTextEntry(focus) || inTextEntry(target))) return;
      if (modalOpen() || inDialogOrMenu(target) || inDialogOrMenu(focus) || inWorkspaceTool(target) || inWorkspaceTool(focus)) return;
      const apple = isApplePlatform();
      const inEditor = inInlineEditor(target) || inInlineEditor(focus);
      if (inEditor && editorClaims(event, apple)) return;
      const inText = inTextEntry(focus) || inTextEntry(target);
      const locked = editingLocked(state);
      const main = state.activePanel === 'main';
      const take = () => {
        event.preventDefault();
        event.stopPropagation();
      };

      if (event.key === 'Tab' && !inText && !event.altKey && !event.ctrlKey && !event.metaKey && (inColumnsArea(focus) || inSidePanel(focus))) {
        take();
        if (main) {
          dispatch({ type: 'SET_ACTIVE_PANEL', panel: 'boards' });
          requestAnimationFrame(() => document.querySelector<HTMLElement>('[data-board-panel] [aria-current="true"], [data-board-panel] button')?.focus());
        } else {
          dispatch({ type: 'SET_ACTIVE_PANEL', panel: 'main' });
          focusBoardTarget(state.focusedColumnIndex, state.focusedItemIndex);
        }
        return;
      }
      if (matchesShortcut(event, 'undo') || matchesShortcut(event, 'redo')) {
        if (inEditor || inText) return;
        take();
        dispatch({ type: matchesShortcut(event, 'undo') ? 'UNDO' : 'REDO' });
        return;
      }
      if (!inText) {
        if (matchesShortcut(event, 'toggleReadView')) {
          take();
          dispatch({ type: 'TOGGLE_READ_VIEW', scope: { kind: 'board' } });
          return;
        }
        if (matchesShortcut(event, 'openNewWindow') && state.windowMode === 'external') {
          take();
          void openNewWindow().catch(() => undefined);
          return;
        }
      }
      const card = focusedCard(state);
      if (matchesShortcut(event, 'pasteCard') && card && !inText) {
        take();
        const pasted = clipboardCardsFor(state);
        if (pasted.cards.length > 1) {
          const action = pasteCardsAction(state, { boardIndex: state.activeBoard, columnIndex: state.focusedColumnIndex, itemIndex: state.focusedItemIndex! + 1 }, pasted);
          if (action) dispatch(action);
        } else requestItemPaste({ itemId: card.id });
        return;
      }
      if (isPrimaryModifier(event, apple) && event.altKey && !event.shiftKey) {
        if (matchesShortcut(event, 'toggleBoardPanel')) {
          take();
          dispatch({ type: 'TOGGLE_BOARD_PANEL' });
          return;
        }
        if (matchesShortcut(event, 'cycleBoardWidth')) {
          take();
          if (!locked) dispatch({ type: 'SET_BOARD_COLUMN_WIDTH_DEFAULT', boardIndex: state.activeBoard, preset: nextWidthPreset(board.settings.columnWidth.default) });
          return;
        }
        for (const [id, preset] of WIDTH_SHORTCUTS) {
          if (!matchesShortcut(event, id)) continue;
          take();
          if (main && !locked && board.columns[state.focusedColumnIndex])
            dispatch({ type: 'SET_COLUMN_WIDTH_OVERRIDE', boardIndex: state.activeBoard, columnIndex: state.focusedColumnIndex, preset });
          return;
        }
      }
      const boardDigit = boardIndexFromDigit(event, apple);
      if (boardDigit !== undefined) {
        if (state.boards[boardDigit]) {
          take();
          dispatch({ type: 'SET_ACTIVE_BOARD', index: boardDigit });
        }
        return;
      }
      if (matchesShortcut(event, 'createBoard')) {
        take();
        window.dispatchEvent(new CustomEvent('kanban-board-panel-add-request', { detail: {} }));
        return;
      }
      if (event.key === 'Escape' && !inText && !event.altKey && !event.ctrlKey && !event.metaKey && !event.shiftKey) {
        if (state.readView.active) {
          take();
          dispatch({ type: 'EXIT_READ_VIEW' });
        } else if (readSelection(state.selection)) {
          take();
          dispatch({ type: 'CLEAR_SELECTION' });
        }
        return;
      }
      if (main && event.shiftKey && !event.altKey && !event.ctrlKey && !event.metaKey && (event.key === 'ArrowUp' || event.key === 'ArrowDown') && !inText) {
        take();
        dispatch({ type: 'EXTEND_SELECTION_BY_ARROW', direction: event.key === 'ArrowUp' ? 'up' : 'down' });
        return;
      }
      if (matchesShortcut(event, 'selectColumnCards') && main) {
        const column = board.columns[state.focusedColumnIndex];
        if (!column) return;
        take();
        const ids = visibleOf(state, state.focusedColumnIndex).map((i) => column.items[i]!.id);
        dispatch({ type: 'SELECT_VISIBLE_ITEMS', boardIndex: state.activeBoard, columnIndex: state.focusedColumnIndex, itemIds: ids });
        return;
      }
      if (matchesShortcut(event, 'groupOrUngroup') && main) {
        take();
        if (locked) return;
        groupOrUngroup(state, dispatch, notify, t);
        return;
      }
      if (!inText && (event.key === 'Home' || event.key === 'End' || (isPrimaryModifier(event, apple) && (event.key === 'ArrowUp' || event.key === 'ArrowDown')))) {
        if (inColumnsArea(focus) && target?.closest('[data-card-id]') && isPrimaryModifier(event, apple)) return;
        const visible = visibleOf(state, state.focusedColumnIndex);
        if (visible.length === 0 || !main) return;
        take();
        const first = event.key === 'Home' || event.key === 'ArrowUp';
        const itemIndex = first ? visible[0]! : visible[visible.length - 1]!;
        dispatch({ type: 'SET_FOCUS', columnIndex: state.focusedColumnIndex, itemIndex });
        focusBoardTarget(state.focusedColumnIndex, itemIndex);
        return;
      }
      if (main && !inText && !inColumnsArea(focus) && !inSidePanel(focus)) {
        if (outsideColumns(event, state, dispatch, take)) return;
      }
      const digit = plainDigit(event);
      if (digit !== undefined && !inText) {
        const columnIndex = digit === 0 ? archiveColumnIndex(board) : regularColumnIndexes(board)[digit - 1];
        if (columnIndex === undefined || columnIndex === -1) return;
        take();
        const first = visibleOf(state, columnIndex)[0] ?? null;
        dispatch({ type: 'SET_ACTIVE_PANEL', panel: 'main' });
        dispatch({ type: 'SET_FOCUS', columnIndex, itemIndex: first });
        focusBoardTarget(columnIndex, first);
        return;
      }
      if (matchesShortcut(event, 'createColumn') && !inText && !inColumnsArea(focus)) {
        take();
        document.querySelector<HTMLElement>(`[${ADD_COLUMN_TRIGGER}]`)?.click();
      }
    };
    const onKeyUp = (event: KeyboardEvent) => peek(event);
    const onHidden = () => {
      if (document.visibilityState === 'hidden') resetPeek();
    };
    window.addEventListener('keydown', onKeyDown, true);
    window.addEventListener('keyup', onKeyUp, true);
    window.addEventListener('blur', resetPeek);
    document.addEventListener('visibilitychange', onHidden);
    return () => {
      window.removeEventListener('keydown', onKeyDown, true);
      window.removeEventListener('keyup', onKeyUp, true);
      window.removeEventListener('blur', resetPeek);
      document.removeEventListener('visibilitychange', onHidden);
    };
  }, []);
}

/** Groups the selected cards, or makes the focused card a group head or ungroups it. */
export function groupOrUngroup(state: DocumentWindowState, dispatch: (a: BoardAction) => void, notify: (s: string) => void, t: BoardKeyboardOptions['t']): void {
  const selection = readSelection(state.selection);
  const board = state.boards[state.activeBoard]!;
  if (selection && selection.boardIndex === state.activeBoard) {
    const ids = new Set(selectedIds(selection));
    const cards = board.columns.flatMap((c) => c.items.filter((card) => ids.has(card.id)));
    if (selection.scope === 'column' && cards.every((c) => c.kind === 'card' && c.groupId === null)) {
      dispatch({ type: 'GROUP_SELECTED_ITEMS', boardIndex: selection.boardIndex, columnIndex: selection.columnIndex, itemIds: selection.itemIds });
      dispatch({ type: 'CLEAR_SELECTION' });
      notify(t('selection.toasts.grouped', { count: cards.length }));
    } else notify(t('selection.toasts.nestedGroupsNotAllowed'));
    return;
  }
  const card = focusedCard(state);
  if (!card) return;
  const at = { boardIndex: state.activeBoard, columnIndex: state.focusedColumnIndex, itemIndex: state.focusedItemIndex! };
  if (card.kind === 'group') dispatch({ type: 'UNGROUP_ITEM', ...at });
  else if (card.groupId !== null) notify(t('selection.toasts.nestedGroupsNotAllowed'));
  else dispatch({ type: 'CREATE_GROUP', ...at });
}

/** Keys pressed in the main panel while focus sits outside the columns (on the page itself). */
function outsideColumns(event: KeyboardEvent, state: DocumentWindowState, dispatch: (a: BoardAction) => void, take: () => void): boolean {
  const board = state.boards[state.activeBoard]!;
  const plainKey = !event.altKey && !event.ctrlKey && !event.metaKey && !event.shiftKey;
  const columnIndex = state.focusedColumnIndex;
  if (plainKey && (event.key === 'ArrowLeft' || event.key === 'ArrowRight')) {
    take();
    const next = columnIndex + (event.key === 'ArrowLeft' ? -1 : 1);
    if (next < 0) {
      dispatch({ type: 'SET_ACTIVE_PANEL', panel: 'boards' });
      return true;
    }
    const column = board.columns[next];
    if (!column) return true;
    const lastId = state.lastFocusedItemIdByColumnId[column.id];
    const last = lastId === undefined ? -1 : column.items.findIndex((c) => c.id === lastId);
    dispatch({ type: 'SET_FOCUS', columnIndex: next, itemIndex: last === -1 ? null : last });
    focusBoardTarget(next, last === -1 ? null : last);
    return true;
  }
  if (plainKey && (event.key === 'ArrowUp' || event.key === 'ArrowDown')) {
    take();
    const visible = visibleOf(state, columnIndex);
    if (visible.length === 0) {
      focusBoardTarget(columnIndex, null);
      return true;
    }
    const at = state.focusedItemIndex === null ? -1 : visible.indexOf(state.focusedItemIndex);
    const k = at === -1 ? (event.key === 'ArrowDown' ? 0 : visible.length - 1) : Math.max(0, Math.min(visible.length - 1, at + (event.key === 'ArrowDown' ? 1 : -1)));
    dispatch({ type: 'SET_FOCUS', columnIndex, itemIndex: visible[k]! });
    focusBoardTarget(columnIndex, visible[k]!);
    return true;
  }
  if (matchesShortcut(event, 'addBottom') || matchesShortcut(event, 'addTop')) {
    take();
    const end = matchesShortcut(event, 'addTop') ? 'top' : 'bottom';
    columnElement(columnIndex)?.querySelector<HTMLElement>(`[data-add-target="${end}"]`)?.click();
    return true;
  }
  const handedToColumn =
    (event.key === 'Enter' || event.key === 'F2') && plainKey
      ? true
      : ['deleteEmptyColumn', 'createColumnLeft', 'createColumnRight', 'duplicateColumn'].some((id) => matchesShortcut(event, id));
  if (handedToColumn) {
    const column = columnElement(columnIndex);
    if (!column) return false;
    take();
    column.focus();
    // The column handles the key itself once it has focus.
    column.dispatchEvent(new KeyboardEvent('keydown', { key: event.key, code: event.code, altKey: event.altKey, shiftKey: event.shiftKey, ctrlKey: event.ctrlKey, metaKey: event.metaKey, bubbles: true, cancelable: true }));
    return true;
  }
  return false;
}

