// What each column command does, planned from the window's state: the reducer actions to
// dispatch and the toasts, questions and editors that go with them.
import type { Board } from '../../document';
import type { DocumentEditAction } from '../../editing';
import type { ColumnCommand } from '../../workspace-commands';
import { columnWidthOf, doneColumnIndex, hasWidthOverride, referenceColumnIndex, regularColumnIndexes } from './columnFacts';
import type { ColumnClipboard } from './columnClipboard';

export type ColumnConfirmationKind = 'delete-column' | 'delete-empty-column' | 'archive-visible-done' | 'clear-visible-archive';

export interface ColumnConfirmation {
  kind: ColumnConfirmationKind;
  boardIndex: number;
  columnIndex: number;
  columnName: string;
  count: number;
  itemIds: string[];
}

export type ColumnEffect =
  | { kind: 'dispatch'; action: DocumentEditAction }
  | { kind: 'toast'; key: string; values?: Record<string, unknown> }
  | { kind: 'confirm'; confirmation: ColumnConfirmation }
  | { kind: 'openEditor'; end: 'top' | 'bottom' }
  | { kind: 'rename' }
  | { kind: 'storeColumn'; mode: 'copy' | 'cut' }
  | { kind: 'clearColumnClipboard' };

export interface ColumnCommandContext {
  board: Board;
  boardIndex: number;
  columnIndex: number;
  /** Editing is refused: read-only document or file conflict. */
  locked: boolean;
  columnClipboard: ColumnClipboard | null;
  /** How many cards the card clipboard holds for this document. */
  cardClipboardCount: () => number;
  /** The action that pastes the card clipboard at a position of this column, if any. */
  pasteCards: (itemIndex: number) => DocumentEditAction | null;
  /** Translated names for new and duplicated columns. */
  newColumnName: string;
  copyName: (columnName: string) => string;
}

/** Commands that act while the document is read-only or in conflict. */
const READ_ONLY_COMMANDS = new Set<string>(['copy', 'aiAsk']);
/** Commands of features that are not in this build yet. */
export const UNAVAILABLE_COLUMN_COMMANDS = new Set<string>(['aiDraft', 'aiAsk', 'export']);

function moveTarget(board: Board, columnIndex: number, command: string): number | null {
  const regular = regularColumnIndexes(board);
  const at = regular.indexOf(columnIndex);
  if (at === -1) return null;
  if (command === 'moveLeft') return at > 0 ? regular[at - 1]! : null;
  if (command === 'moveRight') return at < regular.length - 1 ? regular[at + 1]! : null;
  if (command === 'moveFirst') {
    const reference = referenceColumnIndex(board);
    const first = reference !== -1 && reference !== columnIndex ? (reference < columnIndex ? reference + 1 : reference) : 0;
    return first === columnIndex ? null : first;
  }
  const last = regular[regular.length - 1]!;
  return last === columnIndex ? null : last;
}

/** Whether a command can act on this column now (menus disable the others). */
export function columnCommandEnabled(ctx: ColumnCommandContext, command: string): boolean {
  const column = ctx.board.columns[ctx.columnIndex];
  if (!column) return false;
  if (UNAVAILABLE_COLUMN_COMMANDS.has(command)) return false;
  if (ctx.locked && !READ_ONLY_COMMANDS.has(command)) return false;
  if (command === 'copy') return !column.isArchive;
  if (column.isArchive) return false;
  switch (command) {
    case 'pasteLeft':
    case 'pasteRight':
      return ctx.columnClipboard !== null;
    case 'pasteTop':
    case 'pasteBottom':
      return ctx.cardClipboardCount() > 0;
    case 'moveLeft':
    case 'moveRight':
    case 'moveFirst':
    case 'moveLast':
      return moveTarget(ctx.board, ctx.columnIndex, command) !== null;
    default:
      return true;
  }
}

function pasteColumn(ctx: ColumnCommandContext, right: boolean): ColumnEffect[] {
  const clip = ctx.columnClipboard;
  if (!clip) return [{ kind: 'toast', key: 'column.toasts.columnClipboardEmpty' }];
  const cut = clip.mode === 'cut';
  const effects: ColumnEffect[] = [
    {
      kind: 'dispatch',
      action: {
        type: 'PASTE_COLUMN',
        boardIndex: ctx.boardIndex,
        insertIndex: right ? ctx.columnIndex + 1 : ctx.columnIndex,
        column: clip.column,
        name: clip.column.name,
        sourceWidth: clip.sourceWidth,
        cutSource: cut ? { boardId: clip.sourceBoardId, columnId: clip.sourceColumnId } : null,
        sourceBoardId: clip.sourceBoardId,
      },
    },
    { kind: 'toast', key: 'column.toasts.columnPasted' },
  ];
  if (cut) effects.push({ kind: 'clearColumnClipboard' });
  return effects;
}

export function planColumnCommand(ctx: ColumnCommandContext, command: ColumnCommand | string): ColumnEffect[] {
  const column = ctx.board.columns[ctx.columnIndex];
  if (!column || !columnCommandEnabled(ctx, command)) return [];
  const at = { boardIndex: ctx.boardIndex, columnIndex: ctx.columnIndex };
  switch (command) {
    case 'rename':
      return [{ kind: 'rename' }];
    case 'copy':
    case 'cut':
      return [
        { kind: 'storeColumn', mode: command },
        { kind: 'toast', key: command === 'copy' ? 'column.toasts.columnCopied' : 'column.toasts.columnCut' },
      ];
    case 'pasteLeft':
    case 'pasteRight':
      return pasteColumn(ctx, command === 'pasteRight');
    case 'duplicateLeft':
    case 'duplicateRight':
      return [
        {
          kind: 'dispatch',
          action: { type: 'DUPLICATE_COLUMN', ...at, position: command === 'duplicateLeft' ? 'left' : 'right', name: ctx.copyName(column.name) },
        },
      ];
    case 'addLeft':
    case 'addRight':
      return [
        {
          kind: 'dispatch',
          action: { type: 'ADD_COLUMN', boardIndex: ctx.boardIndex, name: ctx.newColumnName, insertIndex: command === 'addLeft' ? ctx.columnIndex : ctx.columnIndex + 1 },
        },
      ];
    case 'moveLeft':
    case 'moveRight':
    case 'moveFirst':
    case 'moveLast': {
      const toIndex = moveTarget(ctx.board, ctx.columnIndex, command)!;
      return [{ kind: 'dispatch', action: { type: 'REORDER_COLUMNS', boardIndex: ctx.boardIndex, fromIndex: ctx.columnIndex, toIndex } }];
    }
    case 'addTop':
    case 'addBottom':
      return [{ kind: 'openEditor', end: command === 'addTop' ? 'top' : 'bottom' }];
    case 'pasteTop':
    case 'pasteBottom': {
      const count = ctx.cardClipboardCount();
      const action = ctx.pasteCards(command === 'pasteTop' ? 0 : column.items.length);
      if (!action || count === 0) return [{ kind: 'toast', key: 'column.toasts.cardClipboardEmpty' }];
      return [
        { kind: 'dispatch', action },
        { kind: 'toast', key: 'column.toasts.cardsPasted', values: { count } },
      ];
    }
    case 'delete':
      return [
        {
          kind: 'confirm',
          confirmation: {
            kind: column.items.length === 0 ? 'delete-empty-column' : 'delete-column',
            ...at,
            columnName: column.name,
            count: column.items.length,
            itemIds: [],
          },
        },
      ];
    default:
      return [];
  }
}

/** The reducer action a confirmed question dispatches. */
export function confirmationAction(c: ColumnConfirmation): DocumentEditAction {
  switch (c.kind) {
    case 'clear-visible-archive':
      return { type: 'CLEAR_VISIBLE_ARCHIVE', boardIndex: c.boardIndex, itemIds: c.itemIds };
    case 'archive-visible-done':
      return { type: 'ARCHIVE_VISIBLE_DONE', boardIndex: c.boardIndex, itemIds: c.itemIds };
    default:
      return { type: 'DELETE_COLUMN', boardIndex: c.boardIndex, columnIndex: c.columnIndex };
  }
}

/** The width the clipboard keeps with a copied column: its override, if it has one. */
export function clipboardWidth(board: Board, columnIndex: number) {
  return hasWidthOverride(board, columnIndex) ? columnWidthOf(board, columnIndex) : null;
}

export { doneColumnIndex };
