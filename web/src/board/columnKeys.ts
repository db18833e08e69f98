// Keys on a focused column (the column itself, not one of its cards or fields).
import type { KeyboardEvent } from 'react';
import type { Board, Column } from '../document';
import type { DocumentWindowState } from '../document-state';
import { isMoveModifier, matchesShortcut } from '../shortcuts';
import { editingLocked, type BoardAction } from './boardDispatch';
import type { Translate } from './columnMenu';
import { moveFocusToColumn } from '../reveal/focusMoves';
import { focusBoardTarget } from './focusTargets';
import { regularColumnIndexes } from './model/columnFacts';
import type { ColumnConfirmation } from './model/columnCommands';

export interface ColumnKeyContext {
  state: DocumentWindowState;
  board: Board;
  column: Column;
  boardIndex: number;
  columnIndex: number;
  visible: number[];
  dispatch: (action: BoardAction) => void;
  notify: (text: string) => void;
  t: Translate;
  startRename: () => void;
  openEditor: (end: 'top' | 'bottom') => void;
  confirm: (c: ColumnConfirmation) => void;
  newColumnName: string;
  copyName: (name: string) => string;
}

const plain = (e: KeyboardEvent) => !e.altKey && !e.ctrlKey && !e.metaKey && !e.shiftKey;

function focusColumn(ctx: ColumnKeyContext, columnIndex: number): void {
  const column = ctx.board.columns[columnIndex];
  if (!column) return;
  // Coming back to a column restores the card last focused there, at the height it had.
  if (ctx.boardIndex === ctx.state.activeBoard) {
    moveFocusToColumn(ctx.state, ctx.dispatch, columnIndex, { columnIndex: ctx.columnIndex, cardId: null, element: null });
    return;
  }
  const lastId = ctx.state.lastFocusedItemIdByColumnId[column.id];
  const last = lastId === undefined ? -1 : column.items.findIndex((c) => c.id === lastId);
  const itemIndex = last === -1 ? null : last;
  ctx.dispatch({ type: 'SET_FOCUS', boardIndex: ctx.boardIndex, columnIndex, itemIndex });
  focusBoardTarget(columnIndex, itemIndex);
}

function focusCard(ctx: ColumnKeyContext, itemIndex: number): void {
  ctx.dispatch({ type: 'SET_FOCUS', boardIndex: ctx.boardIndex, columnIndex: ctx.columnIndex, itemIndex });
  focusBoardTarget(ctx.columnIndex, itemIndex);
}

/** Handles the key when it is one of the column's; answers whether it did. */
export function handleColumnKey(event: KeyboardEvent<HTMLElement>, ctx: ColumnKeyContext): boolean {
  const { column, columnIndex, boardIndex } = ctx;
  const locked = editingLocked(ctx.state);
  const at = { boardIndex, columnIndex };
  const take = () => {
    event.preventDefault();
    event.stopPropagation();
    return true;
  };
  if (event.key === 'F2' && plain(event)) {
    ctx.startRename();
    return take();
  }
  if (event.key === 'Enter' && plain(event)) {
    if (column.isArchive || locked) {
      if (ctx.visible.length > 0) focusCard(ctx, ctx.visible[0]!);
    } else ctx.openEditor('bottom');
    return take();
  }
  if (matchesShortcut(event, 'deleteEmptyColumn')) {
    if (locked || column.isArchive) return take();
    if (column.items.length === 0) ctx.confirm({ kind: 'delete-empty-column', ...at, columnName: column.name, count: 0, itemIds: [] });
    else ctx.notify(ctx.t('column.toasts.stillHasCards', { count: column.items.length }));
    return take();
  }
  if (matchesShortcut(event, 'createColumnLeft') || matchesShortcut(event, 'createColumnRight')) {
    if (locked) return take();
    const left = event.altKey;
    ctx.dispatch({ type: 'ADD_COLUMN', boardIndex, name: ctx.newColumnName, insertIndex: left ? columnIndex : columnIndex + 1 });
    focusBoardTarget(left ? columnIndex : columnIndex + 1, null);
    return take();
  }
  if (matchesShortcut(event, 'duplicateColumn')) {
    if (locked || column.isArchive) return take();
    const position = event.key === 'ArrowLeft' ? 'left' : 'right';
    ctx.dispatch({ type: 'DUPLICATE_COLUMN', ...at, position, name: ctx.copyName(column.name) });
    focusBoardTarget(position === 'left' ? columnIndex : columnIndex + 1, null);
    return take();
  }
  if (matchesShortcut(event, 'moveColumn') || (isMoveModifier(event) && !event.shiftKey && (event.key === 'ArrowLeft' || event.key === 'ArrowRight'))) {
    if (locked || column.isArchive) return take();
    const regular = regularColumnIndexes(ctx.board);
    const here = regular.indexOf(columnIndex);
    const to = regular[event.key === 'ArrowLeft' ? here - 1 : here + 1];
    if (to !== undefined) {
      ctx.dispatch({ type: 'REORDER_COLUMNS', boardIndex, fromIndex: columnIndex, toIndex: to });
      focusBoardTarget(to, null);
    }
    return take();
  }
  if (!plain(event)) return false;
  switch (event.key) {
    case 'ArrowDown':
      if (ctx.visible.length > 0) focusCard(ctx, ctx.visible[0]!);
      else ctx.openEditor('bottom');
      return take();
    case 'ArrowUp':
      if (ctx.visible.length > 0) focusCard(ctx, ctx.visible[ctx.visible.length - 1]!);
      return take();
    case 'ArrowLeft':
      if (columnIndex === 0) {
        ctx.dispatch({ type: 'SET_ACTIVE_PANEL', panel: 'boards' });
        requestAnimationFrame(() => document.querySelector<HTMLElement>('[data-board-panel] [aria-current="true"], [data-board-panel] button')?.focus());
      } else focusColumn(ctx, columnIndex - 1);
      return take();
    case 'ArrowRight':
      if (columnIndex < ctx.board.columns.length - 1) focusColumn(ctx, columnIndex + 1);
      return take();
    default:
      return false;
  }
}
