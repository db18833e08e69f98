// Runs a column command: plans its effects from the state and carries them out.
import { useTranslation } from 'react-i18next';
import type { DocumentWindowState } from '../document-state';
import { clipboardCardsFor, pasteCardsAction } from '../workspace-commands';
import { editingLocked, type BoardAction } from './boardDispatch';
import { clearColumnClipboard, readColumnClipboard, writeColumnClipboard } from './model/columnClipboard';
import { clipboardWidth, planColumnCommand, type ColumnCommandContext, type ColumnConfirmation } from './model/columnCommands';

export interface ColumnCommandHost {
  state: DocumentWindowState;
  boardIndex: number;
  columnIndex: number;
  dispatch: (action: BoardAction) => void;
  notify: (text: string) => void;
  confirm: (confirmation: ColumnConfirmation) => void;
  openEditor: (end: 'top' | 'bottom') => void;
  startRename: () => void;
}

export function useColumnCommandContext(host: Pick<ColumnCommandHost, 'state' | 'boardIndex' | 'columnIndex'>): ColumnCommandContext | null {
  const { t } = useTranslation();
  const board = host.state.boards[host.boardIndex];
  if (!board?.columns[host.columnIndex]) return null;
  const state = host.state;
  return {
    board,
    boardIndex: host.boardIndex,
    columnIndex: host.columnIndex,
    locked: editingLocked(state),
    columnClipboard: readColumnClipboard(),
    cardClipboardCount: () => clipboardCardsFor(state).cards.length,
    pasteCards: (itemIndex) => pasteCardsAction(state, { boardIndex: host.boardIndex, columnIndex: host.columnIndex, itemIndex }, clipboardCardsFor(state)),
    newColumnName: t('column.newColumnName'),
    copyName: (columnName) => t('column.copyName', { columnName }),
  };
}

export function useColumnCommands(host: ColumnCommandHost) {
  const { t } = useTranslation();
  const ctx = useColumnCommandContext(host);
  const run = (command: string): boolean => {
    if (!ctx) return false;
    const effects = planColumnCommand(ctx, command);
    for (const effect of effects) {
      switch (effect.kind) {
        case 'dispatch':
          host.dispatch(effect.action);
          break;
        case 'toast':
          host.notify(t(effect.key, effect.values));
          break;
        case 'confirm':
          host.confirm(effect.confirmation);
          break;
        case 'openEditor':
          host.openEditor(effect.end);
          break;
        case 'rename':
          host.startRename();
          break;
        case 'storeColumn': {
          const column = ctx.board.columns[ctx.columnIndex]!;
          const stored = writeColumnClipboard(column, effect.mode, { boardId: ctx.board.id, width: clipboardWidth(ctx.board, ctx.columnIndex) });
          if (!stored) {
            console.error('Column clipboard could not be written');
            host.notify(t('column.toasts.columnCopyFailed'));
            return true;
          }
          break;
        }
        case 'clearColumnClipboard':
          clearColumnClipboard();
          break;
      }
    }
    return effects.length > 0;
  };
  return { ctx, run };
}
